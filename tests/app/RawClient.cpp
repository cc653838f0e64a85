// Talks to a team's socket by hand, below the platform layer, as a client
// that breaks the wire's rules would.
//
// Usage: ipc_raw_client <socket path> <port> [mode [count]]
//   ping      (the default) writes one framed 'ping' request with a reply
//             section and reads. Exit status: 0 when the listener closed the
//             connection without a word, 1 when an answer came back.
//   announce  writes the header of a 64 MiB frame and a few bytes of it,
//             prints "announced" once the listener has read them all, and
//             waits to be killed.
//   send      writes count MiB of one frame (of 64 MiB) as fast as the
//             listener reads; prints "closed" when it closes the connection
//             on us, "sent" when all went out.
//   hog       opens a second connection and writes count MiB of one frame
//             (of 64 MiB) on each, one after the other; prints "cut off" when
//             the listener closes one on us, "held" when all went out.
//   flood     writes count 'ping' requests whose replies it never reads,
//             then prints "flooded" ("closed" when the listener closed the
//             connection first) and waits to be killed.
//   crowd     opens count connections and writes on each 50 'ping' requests
//             carrying 16 KiB of text, whose replies it never reads; prints
//             "crowded" and waits to be killed.
//   slow      prints "connected", says nothing for count ms, writes one
//             'ping' request in two halves count ms apart and prints
//             "answered" when an answer comes back, "closed" otherwise.
// Exit status 2: the socket could not be reached.
#include <Message.h>

#include "app/private/MessagePrivate.h"

#include <errno.h>
#include <linux/sockios.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const uint32 kAnnounced = 64 * 1024 * 1024;

std::vector<char> ping_frame(int32 port, size_t textBytes = 0)
{
	BMessage request('ping');
	if (textBytes > 0)
		request.AddString("text", std::string(textBytes, 'x').c_str());
	BMessage::Private priv(request);
	priv.SetTarget(-2, true);
	// The reply goes to a port of ours: we wait for it, so no delivery
	// status comes first.
	priv.SetReply(1, -1, (team_id)getpid(), false);
	priv.SetReplyRequired(true);
	ssize_t size = priv.FlattenedSize(true);
	std::vector<char> frame(8 + size);
	uint32 length = (uint32)(4 + size);
	memcpy(frame.data(), &length, 4);
	memcpy(frame.data() + 4, &port, 4);
	priv.Flatten(frame.data() + 8, size, true);
	return frame;
}

bool send_all(int fd, const char* data, size_t size)
{
	while (size > 0) {
		ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
		if (sent < 0 && errno == EINTR)
			continue;
		if (sent <= 0)
			return false;
		data += sent;
		size -= sent;
	}
	return true;
}

// Waits until the other end has read everything we sent.
void wait_until_read(int fd)
{
	int unread;
	while (ioctl(fd, SIOCOUTQ, &unread) == 0 && unread > 0)
		usleep(1000);
}

void say(const char* word)
{
	printf("%s\n", word);
	fflush(stdout);
}

[[noreturn]] void wait_to_be_killed()
{
	for (;;)
		pause();
}

int ping(int fd, int32 port)
{
	std::vector<char> frame = ping_frame(port);
	if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != (ssize_t)frame.size()) {
		// Already closed on us: refused.
		printf("closed before the request went out\n");
		return 0;
	}
	struct pollfd p = {fd, POLLIN, 0};
	if (poll(&p, 1, 20000) <= 0) {
		printf("no answer and not closed\n");
		return 1;
	}
	char buffer[256];
	ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
	if (got <= 0) {
		printf("closed without an answer\n");
		return 0;
	}
	printf("answered with %zd bytes\n", got);
	return 1;
}

int announce(int fd, int32 port)
{
	char start[8 + 1024];
	memset(start, 0, sizeof(start));
	memcpy(start, &kAnnounced, 4);
	memcpy(start + 4, &port, 4);
	if (!send_all(fd, start, sizeof(start)))
		say("closed");
	else {
		wait_until_read(fd);
		say("announced");
	}
	wait_to_be_killed();
}

int send_part(int fd, int32 port, long mebibytes)
{
	char header[8];
	memcpy(header, &kAnnounced, 4);
	memcpy(header + 4, &port, 4);
	std::vector<char> chunk(1024 * 1024, 0);
	bool sent = send_all(fd, header, sizeof(header));
	for (long i = 0; sent && i < mebibytes; i++)
		sent = send_all(fd, chunk.data(), chunk.size());
	if (sent) {
		wait_until_read(fd);
		say("sent");
	} else
		say("closed");
	wait_to_be_killed();
}

int connect_to(const char* path)
{
	int fd = socket(AF_UNIX, SOCK_STREAM, 0);
	struct sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
	if (fd < 0 || connect(fd, (struct sockaddr*)&address, sizeof(address)) != 0) {
		perror("connect");
		exit(2);
	}
	return fd;
}

int hog(int first, const char* path, int32 port, long mebibytes)
{
	char header[8];
	memcpy(header, &kAnnounced, 4);
	memcpy(header + 4, &port, 4);
	std::vector<char> chunk(1024 * 1024, 0);
	int fds[2] = {first, connect_to(path)};
	bool sent = true;
	for (int fd : fds) {
		sent = sent && send_all(fd, header, sizeof(header));
		for (long i = 0; sent && i < mebibytes; i++)
			sent = send_all(fd, chunk.data(), chunk.size());
		if (sent)
			wait_until_read(fd);
	}
	say(sent ? "held" : "cut off");
	wait_to_be_killed();
}

int flood(int fd, int32 port, long count)
{
	std::vector<char> frame = ping_frame(port);
	bool sent = true;
	for (long i = 0; sent && i < count; i++)
		sent = send_all(fd, frame.data(), frame.size());
	say(sent ? "flooded" : "closed");
	wait_to_be_killed();
}

int crowd(int first, const char* path, int32 port, long connections)
{
	// As many descriptors as the system lets us have.
	struct rlimit limit;
	if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
		limit.rlim_cur = limit.rlim_max;
		setrlimit(RLIMIT_NOFILE, &limit);
	}
	std::vector<char> frame = ping_frame(port, 16 * 1024);
	std::vector<int> fds = {first};
	for (long i = 1; i < connections; i++)
		fds.push_back(connect_to(path));
	for (int fd : fds) {
		for (int i = 0; i < 50; i++) {
			if (!send_all(fd, frame.data(), frame.size()))
				break;
		}
	}
	say("crowded");
	wait_to_be_killed();
}

int slow(int fd, int32 port, long milliseconds)
{
	std::vector<char> frame = ping_frame(port);
	size_t half = frame.size() / 2;
	say("connected");
	usleep(milliseconds * 1000);
	bool sent = send_all(fd, frame.data(), half);
	usleep(milliseconds * 1000);
	sent = sent && send_all(fd, frame.data() + half, frame.size() - half);
	struct pollfd p = {fd, POLLIN, 0};
	char buffer[256];
	say(sent && poll(&p, 1, 20000) > 0 && recv(fd, buffer, sizeof(buffer), 0) > 0 ? "answered"
	                                                                              : "closed");
	return 0;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: %s <socket path> <port> [mode [count]]\n", argv[0]);
		return 2;
	}
	int fd = connect_to(argv[1]);
	int32 port = atoi(argv[2]);
	std::string mode = argc > 3 ? argv[3] : "ping";
	long count = argc > 4 ? atol(argv[4]) : 0;
	if (mode == "announce")
		return announce(fd, port);
	if (mode == "send")
		return send_part(fd, port, count);
	if (mode == "hog")
		return hog(fd, argv[1], port, count);
	if (mode == "flood")
		return flood(fd, port, count);
	if (mode == "crowd")
		return crowd(fd, argv[1], port, count);
	if (mode == "slow")
		return slow(fd, port, count);
	return ping(fd, port);
}
