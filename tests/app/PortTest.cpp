// A port wakes the reader that waits on a socket for it: a thread blocked
// reading its connection for a reply hears a reply that came to its port
// another way.
#include <Message.h>

#include <gtest/gtest.h>

#include "app/private/Port.h"

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

TEST(Port, MessageArrivingEndsABlockedSocketRead)
{
	std::shared_ptr<BPrivate::Port> port = BPrivate::create_port(NULL);
	int sockets[2];
	ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sockets));

	ASSERT_TRUE(port->BeginSocketWait(sockets[0]));
	std::thread writer([&] { ASSERT_EQ(B_OK, port->Write(new BMessage('late'))); });
	char byte;
	// Nothing is ever written to the socket: only the port can end this read.
	EXPECT_EQ(0, read(sockets[0], &byte, 1));
	writer.join();
	EXPECT_TRUE(port->EndSocketWait());

	status_t status;
	BMessage* message = port->Read(0, &status);
	ASSERT_NE(nullptr, message);
	EXPECT_EQ((uint32)'late', message->what);
	delete message;

	// With a message already there no wait begins, and a wait that ends
	// without one leaves the socket alone.
	close(sockets[0]);
	close(sockets[1]);
	ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sockets));
	ASSERT_EQ(B_OK, port->Write(new BMessage('next')));
	EXPECT_FALSE(port->BeginSocketWait(sockets[0]));
	delete port->Read(0, &status);
	ASSERT_TRUE(port->BeginSocketWait(sockets[0]));
	EXPECT_FALSE(port->EndSocketWait());
	ASSERT_EQ(1, write(sockets[1], "x", 1));
	EXPECT_EQ(1, read(sockets[0], &byte, 1));

	close(sockets[0]);
	close(sockets[1]);
	BPrivate::delete_port(port->Id());
}
