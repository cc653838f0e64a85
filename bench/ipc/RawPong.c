/* The reference for a round trip: a plain C server on a Unix-domain stream
 * socket that blocks in read() for each request of a fixed size and writes
 * a reply of a fixed size. One client at a time.
 * Usage: ipc_raw_pong <socket path> <request bytes> <reply bytes> */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

static int read_all(int fd, char* buffer, size_t size)
{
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
	if (argc != 4) {
		fprintf(stderr, "usage: %s <socket path> <request bytes> <reply bytes>\n", argv[0]);
		return 2;
	}
	size_t requestSize = (size_t)atol(argv[2]);
	size_t replySize = (size_t)atol(argv[3]);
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
		while (read_all(fd, request, requestSize) && write_all(fd, reply, replySize)) {
		}
		close(fd);
	}
}
