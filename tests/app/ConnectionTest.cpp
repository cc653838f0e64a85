// A connection's output, written by the thread that sends a request and by
// the team's one flusher for what had to wait: a peer that reads slowly
// holds up its own connection, nobody else's.
#include <Message.h>

#include <gtest/gtest.h>

#include "app/private/FrameReader.h"
#include "app/private/MessagePrivate.h"
#include "app/private/TeamLink.h"

#include <errno.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <vector>

namespace {

using BPrivate::Connection;
using BPrivate::ReceiveBudget;

// Long enough for any machine: what does not come by then never will.
const int kWaitMs = 20000;

// A peer process at the other end of a socket that reads only when told:
// 'd' reads once what the socket holds now (up to 64 KiB), 'a' reads everything
// to the end;
// 'n' followed by a byte count reads that many bytes. Each command is
// acknowledged with one byte once done.
class Reader {
public:
	Reader()
	{
		int sockets[2], commands[2], acks[2];
		if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0 || pipe(commands) != 0 ||
		    pipe(acks) != 0)
			return;
		// Small buffers: the socket fills after a few frames.
		int size = 32 * 1024;
		setsockopt(sockets[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
		setsockopt(sockets[1], SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
		fPid = fork();
		if (fPid == 0) {
			close(sockets[0]);
			close(commands[1]);
			close(acks[0]);
			_Serve(sockets[1], commands[0], acks[1]);
			_exit(0);
		}
		close(sockets[1]);
		close(commands[0]);
		close(acks[1]);
		fSocket = sockets[0];
		fCommands = commands[1];
		fAcks = acks[0];
	}

	~Reader()
	{
		if (fSocket >= 0)
			close(fSocket);
		if (fCommands >= 0)
			close(fCommands);
		if (fAcks >= 0)
			close(fAcks);
		if (fPid > 0) {
			kill(fPid, SIGKILL);
			waitpid(fPid, NULL, 0);
		}
	}

	bool IsValid() const { return fPid > 0; }
	pid_t Pid() const { return fPid; }
	// The connection takes the socket over.
	int TakeSocket()
	{
		int fd = fSocket;
		fSocket = -1;
		return fd;
	}

	// Sends a command without waiting for it to be done.
	bool Tell(char command, uint64_t count = 0)
	{
		char bytes[1 + sizeof(count)];
		bytes[0] = command;
		memcpy(bytes + 1, &count, sizeof(count));
		size_t size = command == 'n' ? sizeof(bytes) : 1;
		return write(fCommands, bytes, size) == (ssize_t)size;
	}

	// Sends a command; true once it is done, false when that takes longer
	// than kWaitMs.
	bool Command(char command, uint64_t count = 0)
	{
		if (!Tell(command, count))
			return false;
		struct pollfd p = {fAcks, POLLIN, 0};
		char ack;
		return poll(&p, 1, kWaitMs) == 1 && read(fAcks, &ack, 1) == 1;
	}

private:
	static void _Serve(int socket, int commands, int acks)
	{
		std::vector<char> buffer(64 * 1024);
		char command;
		while (read(commands, &command, 1) == 1) {
			if (command == 'd') {
				ssize_t got = recv(socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
				(void)got;
			} else if (command == 'a') {
				while (recv(socket, buffer.data(), buffer.size(), 0) > 0) {
				}
			} else if (command == 'n') {
				uint64_t left;
				if (read(commands, &left, sizeof(left)) != sizeof(left))
					return;
				while (left > 0) {
					ssize_t got =
					    recv(socket, buffer.data(), std::min<uint64_t>(left, buffer.size()), 0);
					if (got <= 0)
						return;
					left -= (uint64_t)got;
				}
			}
			char ack = 'k';
			if (write(acks, &ack, 1) != 1)
				return;
		}
	}

	pid_t fPid = -1;
	int fSocket = -1;
	int fCommands = -1;
	int fAcks = -1;
};

BMessage frame_message(size_t bytes)
{
	BMessage message('data');
	std::vector<char> data(bytes, 'x');
	message.AddData("bytes", B_RAW_TYPE, data.data(), (ssize_t)data.size());
	return message;
}

size_t frame_size(const BMessage& message)
{
	return BPrivate::kFrameHeaderSize +
	       (size_t)BMessage::Private(const_cast<BMessage*>(&message)).FlattenedSize(true);
}

std::shared_ptr<Connection> connection_to(Reader& reader)
{
	return std::make_shared<Connection>(reader.TakeSocket(), reader.Pid(), true,
	                                    std::make_shared<ReceiveBudget>(1024 * 1024));
}

} // namespace

// A thread writes a request to a peer that reads a little and then stops,
// while replies queued for another peer wait for the flusher: they reach
// that peer all the same.
TEST(Connection, PeerThatStopsReadingDoesNotHoldUpAnotherPeersQueuedOutput)
{
	Reader slow, other;
	ASSERT_TRUE(slow.IsValid() && other.IsValid());
	std::shared_ptr<Connection> slowConnection = connection_to(slow);
	std::shared_ptr<Connection> otherConnection = connection_to(other);

	// Replies to both peers, more than their sockets hold: the rest waits
	// for the flusher. The slow peer's are more than it reads below.
	BMessage reply = frame_message(8 * 1024);
	const int kReplies = 32;
	for (int i = 0; i < kReplies; i++)
		ASSERT_EQ(B_OK, otherConnection->QueueFrame(1, reply));
	for (int i = 0; i < 3 * kReplies + 16; i++)
		ASSERT_EQ(B_OK, slowConnection->QueueFrame(1, reply));

	// The request goes out after the replies queued before it.
	BMessage request = frame_message(8 * 1024);
	std::atomic<bool> writing{false};
	auto writer = std::async(std::launch::async, [&] {
		writing = true;
		return slowConnection->WriteFrame(1, request, B_INFINITE_TIMEOUT);
	});
	while (!writing)
		sched_yield();
	// The slow peer reads a little now and then while the request waits
	// for room, and stops.
	for (int i = 0; i < 10; i++)
		ASSERT_TRUE(slow.Command('d'));

	// The other peer reads: everything queued for it arrives.
	EXPECT_TRUE(other.Command('n', (uint64_t)kReplies * frame_size(reply)))
	    << "the other peer's replies were held up";

	// Once the slow peer reads again, the request goes out whole.
	ASSERT_TRUE(slow.Tell('a'));
	EXPECT_EQ(B_OK, writer.get());
}
