// Talks to a team's socket by hand, below the platform layer, to see what
// the listener does with a connection: it writes one framed 'ping' request
// (with a reply section) and reads. Exit status: 0 when the listener closed
// the connection without a word, 1 when an answer came back, 2 when the
// socket could not be reached. Usage: ipc_raw_client <socket path> <port>
#include <Message.h>

#include "app/private/MessagePrivate.h"

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

int main(int argc, char** argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: %s <socket path> <port>\n", argv[0]);
		return 2;
	}
	int fd = socket(AF_UNIX, SOCK_STREAM, 0);
	struct sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, argv[1], sizeof(address.sun_path) - 1);
	if (fd < 0 || connect(fd, (struct sockaddr*)&address, sizeof(address)) != 0) {
		perror("connect");
		return 2;
	}

	BMessage request('ping');
	BMessage::Private priv(request);
	priv.SetTarget(-2, true);
	priv.SetReply(1, -1, (team_id)getpid(), false);
	priv.SetReplyRequired(true);
	ssize_t size = priv.FlattenedSize(true);
	std::vector<char> frame(8 + size);
	uint32 length = (uint32)(4 + size);
	int32 port = atoi(argv[2]);
	memcpy(frame.data(), &length, 4);
	memcpy(frame.data() + 4, &port, 4);
	priv.Flatten(frame.data() + 8, size, true);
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
