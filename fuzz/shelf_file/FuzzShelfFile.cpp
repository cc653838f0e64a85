// Feeds any bytes to the shelf file loader as a file's contents. A shelf it
// accepts takes one more replicant (or refuses it and stays as it was), is
// saved, and loads back the same; salvaging it keeps every replicant. Any
// bytes at all salvage to a shelf that saves and loads back the same.

#include <AppDefs.h>
#include <DataIO.h>
#include <Message.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "SeedOption.h"
#include "interface/private/ShelfFile.h"
#include "interface/private/ShelfStore.h"

using BPrivate::ShelfSalvage;
using BPrivate::ShelfStore;

namespace {

void require(bool condition)
{
	if (!condition)
		__builtin_trap();
}

BMessage make_archive(const char* name)
{
	BMessage archive(B_ARCHIVED_OBJECT);
	archive.AddString("class", "FuzzView");
	archive.AddString("add_on", "application/x-vnd.kesto-fuzz");
	archive.AddString("_name", name);
	return archive;
}

void require_same(const ShelfStore& a, const ShelfStore& b)
{
	require(a.CountReplicants() == b.CountReplicants());
	require(a.NextId() == b.NextId());
	for (int32 i = 0; i < a.CountReplicants(); i++) {
		const ShelfStore::Replicant* x = a.ReplicantAt(i);
		const ShelfStore::Replicant* y = b.ReplicantAt(i);
		require(x->id == y->id);
		// Bit for bit: a position read from the file may be a NaN.
		require(memcmp(&x->position, &y->position, sizeof(BPoint)) == 0);
		require(x->archive.FlattenedSize() == y->archive.FlattenedSize());
	}
}

// Saves store as a file holds it and reads it back: the same shelf. False
// when the save was refused (the shelf would be too large to read back).
bool require_round_trip(const ShelfStore& store)
{
	BMallocIO file;
	status_t status = BPrivate::write_shelf_stream(&file, store);
	if (status != B_OK) {
		require(status == B_BAD_DATA || status == B_NO_MEMORY);
		return false;
	}
	ShelfStore again;
	std::string why;
	require(BPrivate::read_shelf_bytes((const uint8*)file.Buffer(), file.BufferLength(), &again,
	                                   &why) == B_OK);
	require_same(store, again);
	return true;
}

int write_seeds(const char* directory)
{
	auto save = [&](const char* name, const std::string& bytes) {
		return write_seed_file(directory, name, bytes);
	};
	auto bytes_of = [](const ShelfStore& store) {
		BMallocIO file;
		if (BPrivate::write_shelf_stream(&file, store) != B_OK)
			return std::string();
		return std::string((const char*)file.Buffer(), file.BufferLength());
	};
	ShelfStore empty;
	ShelfStore three;
	for (const char* name : {"clock", "meter", "note"})
		three.Add(make_archive(name), BPoint(10, 20));
	three.RemoveAt(1);
	ShelfStore high;
	high.Insert(INT32_MAX - 2, make_archive("late"), BPoint(1, 1));
	std::string sound = bytes_of(three);
	std::string garbled = sound;
	for (size_t i = sound.size() / 2; i < sound.size() / 2 + 8 && i < garbled.size(); i++)
		garbled[i] = (char)0xFF;
	bool ok = save("empty", bytes_of(empty)) && save("three", sound) &&
	          save("high", bytes_of(high)) && save("cut", sound.substr(0, sound.size() - 30)) &&
	          save("garbled", garbled);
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
	// An exact-size copy, so that the sanitizer sees any read past the end.
	std::vector<uint8> bytes(data, data + size);

	ShelfStore store;
	std::string why;
	if (BPrivate::read_shelf_bytes(bytes.data(), bytes.size(), &store, &why) == B_OK) {
		require(store.NextId() >= 1 && store.NextId() <= (uint32)INT32_MAX);
		for (int32 i = 0; i < store.CountReplicants(); i++)
			require(store.ReplicantAt(i)->id < store.NextId() ||
			        store.NextId() == (uint32)INT32_MAX);

		// Salvaging a sound file in our byte order keeps all of it.
		if (size >= 4 && memcmp(bytes.data(), "1BOF", 4) == 0) {
			ShelfStore salvaged;
			ShelfSalvage report;
			require(BPrivate::salvage_shelf_bytes(bytes.data(), bytes.size(), &salvaged, &report) ==
			        B_OK);
			require(salvaged.CountReplicants() == store.CountReplicants());
			for (int32 i = 0; i < store.CountReplicants(); i++)
				require(salvaged.ReplicantAt(i)->id == store.ReplicantAt(i)->id);
		}

		ShelfStore before(store);
		uint32 id = 0;
		status_t added = store.Add(make_archive("added"), BPoint(3, 4), &id);
		if (added == B_OK) {
			require(id == before.NextId());
			require(store.NextId() == id + 1);
			require(store.CountReplicants() == before.CountReplicants() + 1);
		} else {
			require(added == B_ERROR && before.NextId() == (uint32)INT32_MAX);
			require_same(before, store);
		}
		require_round_trip(store);
	}

	ShelfStore salvaged;
	ShelfSalvage report;
	require(BPrivate::salvage_shelf_bytes(bytes.data(), bytes.size(), &salvaged, &report) == B_OK);
	require(report.kept == salvaged.CountReplicants());
	require(report.LostCount() >= (int32)report.lost.size());
	for (int32 i = 0; i < salvaged.CountReplicants(); i++)
		require(salvaged.ReplicantAt(i)->id < salvaged.NextId() ||
		        salvaged.NextId() == (uint32)INT32_MAX);
	require_round_trip(salvaged);
	return 0;
}
