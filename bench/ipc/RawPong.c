/* The reference for a round trip: a plain C server on a Unix-domain stream
 * socket that reads each request of a fixed size and writes a reply of a
 * fixed size. One client at a time.
 *
 * Two ways of waiting, as the benchmark compares them:
 *   block  each read blocks at once;
 *   spin   after each reply the server waits awake for the next request up
 *          to SPIN_US microseconds, yielding the CPU at each turn (a
 *          non-blocking read per turn), and blocks only then: the way the
 *          layer's loopers wait for the next request of a burst. As in the
 *          layer, a process that may run on one CPU only never spins.
 *
 * Usage: ipc_raw_pong <socket path> <request bytes> <reply bytes> [spin SPIN_US] */
#define _GNU_SOURCE
#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

static long long now_us(void)
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

static int may_spin(void)
{
	cpu_set_t set;
	CPU_ZERO(&set);
	return sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 1;
}

/* Reads exactly size bytes; the first read may wait awake up to spinUs. */
static int read_all(int fd, char* buffer, size_t size, long long spinUs)
{
	if (spinUs > 0) {
		long long until = now_us() + spinUs;
		for (;;) {
			ssize_t got = recv(fd, buffer, size, MSG_DONTWAIT);
			if (got > 0) {
				buffer += got;
				size -= (size_t)got;
				break;
			}
			if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
				return 0;
			if (now_us() >= until)
				break;
			sched_yield();
		}
	}
	while (size > 0) {
		ssize_t got = read(fd, buffer, size);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return 0;
		buffer += got;
		size -= (size_t)got;
	}
	return 1;
}

static int write_all(int fd, const char* buffer, size_t size)
{
	while (size > 0) {
		ssize_t put = write(fd, buffer, size);
		if (put < 0 && errno == EINTR)
			continue;
		if (put <= 0)
			return 0;
		buffer += put;
		size -= (size_t)put;
	}
	return 1;
}

int main(int argc, char** argv)
{
	if (argc != 4 && !(argc == 6 && strcmp(argv[4], "spin") == 0)) {
		fprintf(stderr, "usage: %s <socket path> <request bytes> <reply bytes> [spin SPIN_US]\n",
		        argv[0]);
		return 2;
	}
	size_t requestSize = (size_t)atol(argv[2]);
	size_t replySize = (size_t)atol(argv[3]);
	long long spinUs = argc == 6 && may_spin() ? atoll(argv[5]) : 0;
	char* request = malloc(requestSize);
	char* reply = malloc(replySize);
	if (request == NULL || reply == NULL)
		return 1;
	memset(reply, 'r', replySize);

	int listener = socket(AF_UNIX, SOCK_STREAM, 0);
	struct sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, argv[1], sizeof(address.sun_path) - 1);
	unlink(argv[1]);
	if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof(address)) != 0 ||
	    listen(listener, 4) != 0) {
		perror("ipc_raw_pong");
		return 1;
	}
	for (;;) {
		int fd = accept(listener, NULL, NULL);
		if (fd < 0)
			continue;
		/* The first request of a connection is waited for asleep, as a
		 * looper waits for a burst's first. */
		int first = 1;
		while (read_all(fd, request, requestSize, first ? 0 : spinUs) &&
		       write_all(fd, reply, replySize))
			first = 0;
		close(fd);
	}
}
