// What each of the layer's connections to the X server (the display's and
// drag and drop's) asks before it reads: whether the server went away.
#ifndef _X11_HANG_UP_H
#define _X11_HANG_UP_H

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>

namespace BPrivate {

// Whether the server closed the connection that server polled, told without
// a call into Xlib, which would take it for a fatal error.
inline bool x11_server_hung_up(const struct pollfd& server)
{
	if (server.revents & (POLLHUP | POLLERR | POLLNVAL))
		return true;
	if ((server.revents & POLLIN) == 0)
		return false;
	char byte;
	ssize_t got;
	do {
		got = recv(server.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
	} while (got < 0 && errno == EINTR);
	return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

} // namespace BPrivate

#endif // _X11_HANG_UP_H
