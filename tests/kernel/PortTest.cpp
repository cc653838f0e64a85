// Ports: messages in order, a full and an empty queue with their timeouts,
// closing and deleting under waiters, and another team at the other end.

#include <OS.h>

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "KernelTestEnv.h"
#include "kernel/private/SharedTable.h"

namespace {

testing::Environment* const sEnvironment =
    testing::AddGlobalTestEnvironment(new kesto::KernelTestEnvironment);

std::string read_text(port_id port, int32* code, size_t bufferSize = 64)
{
	std::vector<char> buffer(bufferSize + 1, '\0');
	ssize_t size = read_port(port, code, buffer.data(), bufferSize);
	if (size < 0)
		return "error " + std::to_string(size);
	return std::string(buffer.data(), (size_t)size);
}

TEST(Port, MessagesComeOutInOrderWithTheirCodes)
{
	port_id port = create_port(4, "ordered");
	ASSERT_GT(port, 0);
	EXPECT_EQ(port, find_port("ordered"));
	ASSERT_EQ(B_OK, write_port(port, 'one ', "first", 5));
	ASSERT_EQ(B_OK, write_port_etc(port, 'two ', "", 0, B_RELATIVE_TIMEOUT, 0));
	ASSERT_EQ(B_OK, write_port(port, 'thr ', "third one", 9));
	EXPECT_EQ(3, port_count(port));
	EXPECT_EQ(5, port_buffer_size(port));

	port_info info;
	ASSERT_EQ(B_OK, get_port_info(port, &info));
	EXPECT_EQ(current_team(), info.team);
	EXPECT_STREQ("ordered", info.name);
	EXPECT_EQ(4, info.capacity);
	EXPECT_EQ(3, info.queue_count);
	EXPECT_EQ(3, info.total_count);

	int32 code = 0;
	EXPECT_EQ("first", read_text(port, &code));
	EXPECT_EQ((int32)'one ', code);
	EXPECT_EQ(0, port_buffer_size_etc(port, B_RELATIVE_TIMEOUT, 0));
	EXPECT_EQ("", read_text(port, &code));
	EXPECT_EQ((int32)'two ', code);
	// A buffer too small takes the start of the message; the rest is lost.
	EXPECT_EQ("third", read_text(port, &code, 5));
	EXPECT_EQ(0, port_count(port));
	ASSERT_EQ(B_OK, get_port_info(port, &info));
	EXPECT_EQ(3, info.total_count);

	int32 cookie = 0;
	bool listed = false;
	while (get_next_port_info(0, &cookie, &info) == B_OK)
		listed = listed || info.port == port;
	EXPECT_TRUE(listed);
	EXPECT_EQ(B_OK, delete_port(port));
	EXPECT_EQ(B_NAME_NOT_FOUND, find_port("ordered"));
}

TEST(Port, FullAndEmptyQueuesWaitOrTimeOut)
{
	port_id port = create_port(1, "narrow");
	int32 code;
	char byte;
	EXPECT_EQ(B_WOULD_BLOCK, read_port_etc(port, &code, &byte, 1, B_RELATIVE_TIMEOUT, 0));
	EXPECT_EQ(B_TIMED_OUT, read_port_etc(port, &code, &byte, 1, B_RELATIVE_TIMEOUT, 2000));
	EXPECT_EQ(B_TIMED_OUT, port_buffer_size_etc(port, B_ABSOLUTE_TIMEOUT, system_time() + 1000));
	ASSERT_EQ(B_OK, write_port(port, 1, "a", 1));
	EXPECT_EQ(B_WOULD_BLOCK, write_port_etc(port, 2, "b", 1, B_RELATIVE_TIMEOUT, 0));
	EXPECT_EQ(B_TIMED_OUT, write_port_etc(port, 2, "b", 1, B_RELATIVE_TIMEOUT, 2000));

	// A writer waiting for room goes on once a reader makes it.
	std::atomic<status_t> written{B_ERROR};
	std::thread writer([&] { written = write_port(port, 3, "c", 1); });
	EXPECT_EQ("a", read_text(port, &code));
	writer.join();
	EXPECT_EQ(B_OK, written.load());
	EXPECT_EQ("c", read_text(port, &code));
	EXPECT_EQ(3, code);
	delete_port(port);
}

TEST(Port, ClosedPortsRefuseWritesAndEmptyAsTheyAreRead)
{
	port_id port = create_port(4, "closing");
	write_port(port, 1, "kept", 4);
	std::atomic<ssize_t> blocked{0};
	port_id empty = create_port(1, "closing empty");
	std::thread reader([&] {
		int32 code;
		char buffer[4];
		blocked = read_port(empty, &code, buffer, sizeof(buffer));
	});
	ASSERT_EQ(B_OK, close_port(port));
	EXPECT_EQ(B_BAD_PORT_ID, close_port(port));
	EXPECT_EQ(B_BAD_PORT_ID, write_port(port, 2, "no", 2));
	int32 code;
	EXPECT_EQ("kept", read_text(port, &code));
	EXPECT_EQ("error " + std::to_string(B_BAD_PORT_ID), read_text(port, &code));
	port_info info;
	EXPECT_EQ(B_OK, get_port_info(port, &info));
	EXPECT_EQ(B_OK, delete_port(port));

	ASSERT_EQ(B_OK, close_port(empty));
	reader.join();
	EXPECT_EQ(B_BAD_PORT_ID, blocked.load());
	delete_port(empty);
}

TEST(Port, DeletingWakesItsWaiters)
{
	port_id port = create_port(1, "deleted");
	std::atomic<ssize_t> read{0}, size{0};
	std::thread reader([&] {
		int32 code;
		char buffer[4];
		read = read_port(port, &code, buffer, sizeof(buffer));
	});
	std::thread sizer([&] { size = port_buffer_size(port); });
	ASSERT_EQ(B_OK, delete_port(port));
	reader.join();
	sizer.join();
	EXPECT_EQ(B_BAD_PORT_ID, read.load());
	EXPECT_EQ(B_BAD_PORT_ID, size.load());
}

TEST(Port, RefusesBadArgumentsAndIds)
{
	EXPECT_EQ(B_BAD_VALUE, create_port(0, "none"));
	EXPECT_EQ(B_BAD_VALUE, create_port(-1, "none"));
	EXPECT_EQ(B_BAD_VALUE, create_port(100000, "huge"));
	EXPECT_EQ(B_BAD_VALUE, find_port(NULL));
	port_id port = create_port(2, NULL);
	ASSERT_GT(port, 0);
	std::vector<char> big(256 * 1024 + 1);
	EXPECT_EQ(B_BAD_VALUE, write_port(port, 1, big.data(), big.size()));
	EXPECT_EQ(B_OK, write_port(port, 1, big.data(), big.size() - 1));
	EXPECT_EQ((ssize_t)big.size() - 1, port_buffer_size(port));
	EXPECT_EQ(B_BAD_VALUE, write_port(port, 1, NULL, 4));
	char byte;
	EXPECT_EQ(B_BAD_VALUE, read_port(port, NULL, &byte, 1));
	delete_port(port);

	for (port_id bad : {port, (port_id)0, (port_id)-5}) {
		int32 code;
		port_info info;
		EXPECT_EQ(B_BAD_PORT_ID, write_port(bad, 1, "x", 1)) << bad;
		EXPECT_EQ(B_BAD_PORT_ID, read_port(bad, &code, &byte, 1)) << bad;
		EXPECT_EQ(B_BAD_PORT_ID, port_count(bad)) << bad;
		EXPECT_EQ(B_BAD_PORT_ID, port_buffer_size(bad)) << bad;
		EXPECT_EQ(B_BAD_PORT_ID, close_port(bad)) << bad;
		EXPECT_EQ(B_BAD_PORT_ID, delete_port(bad)) << bad;
		EXPECT_EQ(B_BAD_PORT_ID, get_port_info(bad, &info)) << bad;
	}
}

// Another of the user's teams can write anything into the shared table.
TEST(Port, ASlotSpoiledByAnotherTeamIsNoPort)
{
	port_id port = create_port(2, "spoiled");
	ASSERT_EQ(B_OK, write_port(port, 1, "x", 1));
	status_t status;
	BPrivate::SharedTable* table = BPrivate::shared_table(&status);
	ASSERT_NE(nullptr, table);
	BPrivate::PortSlot& slot = table->ports[port % BPrivate::kMaxPorts];
	struct Spoil {
		int32 capacity, head, queued;
	} spoils[] = {{0, 0, 0}, {-3, 0, 0}, {2, 7, 1}, {2, 0, 9}, {2, -1, 1}, {1 << 30, 0, 0}};
	for (const Spoil& spoil : spoils) {
		BPrivate::PortSlot saved = slot;
		slot.capacity = spoil.capacity;
		slot.head = spoil.head;
		slot.queued = spoil.queued;
		int32 code;
		char byte;
		EXPECT_EQ(B_BAD_PORT_ID, write_port(port, 1, "y", 1));
		EXPECT_EQ(B_BAD_PORT_ID, read_port(port, &code, &byte, 1));
		EXPECT_EQ(B_BAD_PORT_ID, port_count(port));
		slot = saved;
	}
	int32 code;
	EXPECT_EQ("x", read_text(port, &code));
	delete_port(port);
}

TEST(PortAcrossTeams, MessagesTravelBothWays)
{
	port_id inbox = create_port(2, "test inbox");
	std::string output;
	ASSERT_EQ(
	    0, kesto::run_peer({"port-write", std::to_string(inbox), "42", "from the peer"}, &output))
	    << output;
	int32 code;
	EXPECT_EQ("from the peer", read_text(inbox, &code));
	EXPECT_EQ(42, code);

	port_id outbox = create_port(2, "peer inbox");
	kesto::ChildProcess peer;
	ASSERT_TRUE(peer.Start("kernel_peer", {"port-read", "peer inbox"}));
	ASSERT_EQ(B_OK, write_port(outbox, 7, "to the peer", 11));
	int status = -1;
	ASSERT_TRUE(peer.Wait(60000000, &status));
	EXPECT_EQ(0, status);
	EXPECT_EQ("7 to the peer\n", peer.Output());
	delete_port(inbox);
	delete_port(outbox);
}

} // namespace
