// A port wakes the reader that waits on a socket for it: a thread polling
// its connection for a reply hears a reply that came to its port another
// way.
#include <Message.h>

#include <gtest/gtest.h>

#include "app/private/Port.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

// Long enough for any machine; a wake that is lost fails here instead of
// waiting for ever.
const int kWaitMs = 20000;

TEST(Port, MessageArrivingEndsAWaitOnASocket)
{
	std::shared_ptr<BPrivate::Port> port = BPrivate::create_port(NULL);
	int sockets[2];
	ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sockets));

	ASSERT_TRUE(port->BeginWait());
	std::thread writer([&] { ASSERT_EQ(B_OK, port->Write(new BMessage('late'))); });
	// Nothing is ever written to the socket: only the port can end this wait.
	struct pollfd fds[2] = {{sockets[0], POLLIN, 0}, {port->WaitFd(), POLLIN, 0}};
	int ready = poll(fds, 2, kWaitMs);
	writer.join();
	ASSERT_EQ(1, ready) << "the port's message did not end the wait";
	EXPECT_EQ(0, fds[0].revents);
	EXPECT_NE(0, fds[1].revents);
	port->EndWait(true);

	status_t status;
	BMessage* message = port->Read(0, &status);
	ASSERT_NE(nullptr, message);
	EXPECT_EQ((uint32)'late', message->what);
	delete message;

	// With a message already there no wait begins; a wait the socket ends
	// leaves the port as it was, ready for the next one.
	ASSERT_EQ(B_OK, port->Write(new BMessage('next')));
	EXPECT_FALSE(port->BeginWait());
	delete port->Read(0, &status);
	ASSERT_TRUE(port->BeginWait());
	ASSERT_EQ(1, write(sockets[1], "x", 1));
	ASSERT_EQ(1, poll(fds, 2, kWaitMs));
	EXPECT_NE(0, fds[0].revents);
	EXPECT_EQ(0, fds[1].revents);
	port->EndWait(false);
	char byte;
	EXPECT_EQ(1, read(sockets[0], &byte, 1));
	ASSERT_TRUE(port->BeginWait());
	EXPECT_EQ(0, poll(&fds[1], 1, 0));
	port->EndWait(false);

	close(sockets[0]);
	close(sockets[1]);
	BPrivate::delete_port(port->Id());
}

// Interrupt() ends the reader's wait without a message (the transport has
// connections for it to read), once per call: a reader in Read() hears
// B_INTERRUPTED, one polling the port's descriptor sees it readable or is
// told not to begin; messages are never lost to it.
TEST(Port, InterruptEndsOneWaitOfTheReader)
{
	std::shared_ptr<BPrivate::Port> port = BPrivate::create_port(NULL);
	status_t status = B_OK;
	std::thread reader([&] { EXPECT_EQ(nullptr, port->Read(B_INFINITE_TIMEOUT, &status)); });
	port->Interrupt();
	reader.join();
	EXPECT_EQ(B_INTERRUPTED, status);

	// Taken: the next wait is a wait again.
	EXPECT_EQ(nullptr, port->Read(1000, &status));
	EXPECT_EQ(B_TIMED_OUT, status);

	// A pending interrupt does not hide a message.
	port->Interrupt();
	ASSERT_EQ(B_OK, port->Write(new BMessage('msg1')));
	BMessage* message = port->Read(B_INFINITE_TIMEOUT, &status);
	ASSERT_NE(nullptr, message);
	EXPECT_EQ((uint32)'msg1', message->what);
	delete message;

	// One that came before the wait keeps it from beginning.
	EXPECT_FALSE(port->BeginWait());
	ASSERT_TRUE(port->BeginWait());
	std::thread interrupter([&] { port->Interrupt(); });
	struct pollfd fd = {port->WaitFd(), POLLIN, 0};
	int ready = poll(&fd, 1, kWaitMs);
	interrupter.join();
	ASSERT_EQ(1, ready) << "the interrupt did not end the wait";
	port->EndWait(true);
	EXPECT_EQ(0, poll(&fd, 1, 0));
	EXPECT_TRUE(port->BeginWait());
	port->EndWait(false);

	BPrivate::delete_port(port->Id());
}
