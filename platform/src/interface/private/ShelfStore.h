#ifndef _SHELF_STORE_H
#define _SHELF_STORE_H

#include <Message.h>
#include <Point.h>
#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

// Whether archive can stand for a replicant: it names at least one non-empty
// "class", and its "add_on" and "_name", when present, are strings.
bool is_replicant_archive(const BMessage& archive);

// The replicants of one shelf, in order, and the shelf's id counter. Plain
// data: the shelf wraps it with saving, hooks and scripting. A replicant never
// changes once added, so copies of a store share them: an archive handed out
// stays where it is until its replicant leaves every copy.
class ShelfStore {
public:
	struct Replicant {
		uint32 id = 0;
		BMessage archive;
		BPoint position;
	};

	ShelfStore();
	ShelfStore(const ShelfStore& other) = default;
	ShelfStore& operator=(const ShelfStore& other) = default;
	~ShelfStore();

	void Swap(ShelfStore& other);

	int32 CountReplicants() const { return (int32)fReplicants.size(); }
	// NULL when index is out of range.
	const Replicant* ReplicantAt(int32 index) const;
	// -1 when there is none.
	int32 IndexOfId(uint32 id) const;
	// The first replicant whose archive's "_name" is name; -1 when none.
	int32 IndexOfName(const char* name) const;
	int32 IndexOfArchive(const BMessage* archive) const;
	// The id the next replicant will get.
	uint32 NextId() const { return fNextId; }

	// Appends a copy of archive. B_BAD_VALUE when it is no replicant
	// archive, B_ERROR when the ids are used up (the counter has reached
	// INT32_MAX, the largest it can be saved as); the store is unchanged then.
	status_t Add(const BMessage& archive, BPoint position, uint32* id = NULL);
	// Puts a copy of archive back under the id it had, among the others in
	// the order of their ids, and raises the counter above it. B_BAD_VALUE
	// when it is no replicant archive, B_BAD_INDEX when the id is not one
	// or is taken.
	status_t Insert(uint32 id, const BMessage& archive, BPoint position);
	// The counter never goes down: it becomes atLeast when that is higher
	// (and stops at its end, where Add() refuses).
	void RaiseNextId(uint32 atLeast);
	// B_BAD_INDEX when index is out of range.
	status_t RemoveAt(int32 index);
	// The replicant at index is at position from now on; B_BAD_INDEX when
	// index is out of range.
	status_t MoveTo(int32 index, BPoint position);

	// The shelf file's message: "_sg_cnt" (the next id) and one "replicant"
	// message per replicant with "uniqueid", "message" (the archive) and
	// "position".
	status_t Archive(BMessage* into) const;
	// Reads such a message. B_BAD_DATA, with a reason in *why, when it is
	// not one; *this is left as it was then.
	status_t Unarchive(const BMessage& from, std::string* why);

private:
	std::vector<std::shared_ptr<const Replicant>> fReplicants;
	uint32 fNextId;
};

} // namespace BPrivate

#endif // _SHELF_STORE_H
