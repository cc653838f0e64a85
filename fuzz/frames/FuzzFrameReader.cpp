// Feeds any bytes to the frame reader of a connection, cut into receives of
// sizes the input chooses, with a small budget for the peer. The frames it
// gives must be those of the whole stream read at once, in order; it stops
// with B_BAD_DATA exactly where a length cannot be a frame's, and with
// B_NO_MEMORY only for a frame larger than the budget allows. Every frame is
// read as a message the way a team reads one, and what it accepts flattens
// again with its delivery sections and reads back the same.
//
// Input: the first byte picks the receive sizes (a seed for a small
// generator); the rest is the stream.

#include <Message.h>

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "app/private/FrameReader.h"
#include "app/private/MessagePrivate.h"

#include "SeedOption.h"

namespace {

using BPrivate::Frame;
using BPrivate::FrameReader;
using BPrivate::ReceiveBudget;

// Small, so that frames larger than it occur among inputs of 64 KiB.
const size_t kBudget = 40 * 1024;

struct Expected {
	std::vector<std::pair<int32, std::string>> frames;
	// Where reading ends: B_WOULD_BLOCK (a frame's start only) or B_BAD_DATA.
	status_t end = B_WOULD_BLOCK;
	// The whole size (header included) of every frame whose length could be
	// read, the complete ones and the one under way.
	std::vector<size_t> sizes;
};

Expected read_at_once(const uint8_t* data, size_t size)
{
	Expected expected;
	size_t pos = 0;
	while (size - pos >= 4) {
		uint32 length;
		memcpy(&length, data + pos, 4);
		if (length < 4 || length > BPrivate::kMaxFrameSize) {
			expected.end = B_BAD_DATA;
			return expected;
		}
		expected.sizes.push_back(4 + (size_t)length);
		if (size - pos < 4 + (size_t)length)
			return expected;
		int32 port;
		memcpy(&port, data + pos + 4, 4);
		expected.frames.emplace_back(port, std::string((const char*)data + pos + 8, length - 4));
		pos += 4 + (size_t)length;
	}
	return expected;
}

void read_as_a_team_does(const Frame& frame)
{
	BMessage message;
	BMessage::Private priv(message);
	if (priv.Unflatten(frame.data, (ssize_t)frame.size) != B_OK)
		return;
	ssize_t size = priv.FlattenedSize(true);
	if (size < 0)
		__builtin_trap();
	std::vector<char> again(size);
	if (priv.Flatten(again.data(), size, true) != B_OK)
		__builtin_trap();
	BMessage read;
	BMessage::Private readPriv(read);
	if (readPriv.Unflatten(again.data(), size) != B_OK)
		__builtin_trap();
	if (read.what != message.what ||
	    read.CountNames(B_ANY_TYPE) != message.CountNames(B_ANY_TYPE) ||
	    readPriv.HasTarget() != priv.HasTarget() ||
	    readPriv.IsReplyRequired() != priv.IsReplyRequired() ||
	    readPriv.GetReplyPort() != priv.GetReplyPort())
		__builtin_trap();
}

void append_frame(std::vector<uint8_t>* stream, int32 port, BMessage& message)
{
	BMessage::Private priv(message);
	ssize_t size = priv.FlattenedSize(true);
	std::vector<char> flat(size);
	priv.Flatten(flat.data(), size, true);
	uint32 length = (uint32)(4 + size);
	stream->insert(stream->end(), (uint8_t*)&length, (uint8_t*)&length + 4);
	stream->insert(stream->end(), (uint8_t*)&port, (uint8_t*)&port + 4);
	stream->insert(stream->end(), flat.begin(), flat.end());
}

// Streams as teams write them: a request with a reply section and
// specifiers, its reply, a delivery status, one after another.
int write_seeds(const char* dir)
{
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Name");
	BMessage specifier(B_ID_SPECIFIER);
	specifier.AddInt32("id", 7);
	specifier.AddString("property", "Replicant");
	request.AddSpecifier(&specifier);
	BMessage::Private(request).SetTarget(-2, true);
	BMessage::Private(request).SetReply(1234, -1, 4321, false);
	BMessage::Private(request).SetReplyRequired(true);

	BMessage reply(B_REPLY);
	reply.AddString("result", "Clock replicant 0001");
	reply.AddInt32("error", B_OK);
	BMessage::Private(reply).SetTarget(-1, false);
	BMessage::Private(reply).SetIsReply(true);

	BMessage status('_DLS');
	status.AddInt32("status", B_OK);

	std::vector<std::vector<uint8_t>> seeds(3, std::vector<uint8_t>(1, 0x5a));
	append_frame(&seeds[0], 77, request);
	append_frame(&seeds[1], 1234, reply);
	append_frame(&seeds[2], 77, request);
	append_frame(&seeds[2], 0, status);
	append_frame(&seeds[2], 1234, reply);
	for (size_t i = 0; i < seeds.size(); i++) {
		if (!write_seed_file(dir, "frames-" + std::to_string(i), seeds[i].data(), seeds[i].size()))
			return 1;
	}
	return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	uint32 seed = data[0] | 1;
	const uint8_t* stream = data + 1;
	size_t streamSize = size - 1;
	Expected expected = read_at_once(stream, streamSize);

	auto budget = std::make_shared<ReceiveBudget>(kBudget);
	size_t given = 0;
	size_t frames = 0;
	status_t end = B_OK;
	{
		FrameReader reader(budget);
		for (;;) {
			Frame frame;
			status_t status = reader.Next(&frame);
			if (status == B_OK) {
				if (frames >= expected.frames.size() ||
				    frame.port != expected.frames[frames].first ||
				    std::string(frame.data, frame.size) != expected.frames[frames].second)
					__builtin_trap();
				read_as_a_team_does(frame);
				frames++;
				continue;
			}
			if (status == B_BAD_DATA) {
				end = status;
				break;
			}
			if (status != B_WOULD_BLOCK)
				__builtin_trap();
			if (given == streamSize) {
				end = B_WOULD_BLOCK;
				break;
			}
			char* into;
			size_t room;
			status = reader.Room(&into, &room);
			if (status == B_NO_MEMORY) {
				end = status;
				break;
			}
			if (status != B_OK || room == 0 || budget->Held() > kBudget)
				__builtin_trap();
			// The next receive: 1 to 4096 bytes, as the generator says.
			seed = seed * 1103515245u + 12345u;
			size_t chunk = 1 + (seed >> 16) % 4096;
			chunk = std::min(chunk, std::min(room, streamSize - given));
			memcpy(into, stream + given, chunk);
			reader.Received(chunk);
			given += chunk;
		}
	}
	if (budget->Held() != 0)
		__builtin_trap();
	if (end == B_NO_MEMORY) {
		// Only a frame that does not fit the budget is refused, complete
		// or not.
		if (frames >= expected.sizes.size() || expected.sizes[frames] <= kBudget)
			__builtin_trap();
		return 0;
	}
	if (frames != expected.frames.size() || end != expected.end)
		__builtin_trap();
	return 0;
}
