// Feeds any bytes to the kit as the data another X client drops: the first
// byte picks the type (a URI list, text, or the flattened drag of one of our
// programs), the rest is the data. Nothing may crash; a URI list that gives
// refs gives only refs to entries that exist.
//
// --write-seeds DIR writes a URI list, a text and a flattened drag.

#include <Entry.h>
#include <Message.h>
#include <Messenger.h>

#include "interface/private/DragSession.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "SeedOption.h"

namespace {

const char* const kTypes[] = {"text/uri-list", "text/plain;charset=utf-8", "UTF8_STRING",
                              "image/png"};
const size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

bool write_seed(const char* folder, const char* name, char type, const std::string& data)
{
	return write_seed_file(folder, name, std::string(1, type) + data);
}

int write_seeds(const char* folder)
{
	BPrivate::DragState drag;
	drag.message.what = 'DATA';
	drag.message.AddString("text", "dragged");
	std::string flat;
	if (BPrivate::flatten_drag(drag, &flat) != B_OK)
		return 1;
	bool ok = write_seed(folder, "uri-list", 0, "# comment\r\nfile:///tmp\r\nfile:///%2Fetc\r\n") &&
	          write_seed(folder, "text", 1, "some text") && write_seed(folder, "drag", 4, flat);
	return ok ? 0 : 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	size_t pick = data[0];
	const uint8_t* rest = data + 1;
	size_t length = size - 1;
	if (pick < kTypeCount) {
		BMessage message;
		if (BPrivate::message_from_mime_data(kTypes[pick], rest, length, &message) == B_OK &&
		    pick == 0) {
			entry_ref ref;
			for (int32 i = 0; message.FindRef("refs", i, &ref) == B_OK; i++) {
				BEntry entry(&ref);
				if (!entry.Exists())
					__builtin_trap();
			}
		}
		return 0;
	}
	BMessage message;
	BMessenger reply;
	BPoint offset;
	BPrivate::unflatten_drag(rest, length, &message, &reply, &offset);
	return 0;
}
