#include "interface/private/ShelfStore.h"

#include <AppDefs.h>

#include <limits.h>
#include <string.h>

#include <set>
#include <utility>

namespace BPrivate {

namespace {

const char kCounterField[] = "_sg_cnt";
const char kReplicantField[] = "replicant";
const char kIdField[] = "uniqueid";
const char kArchiveField[] = "message";
const char kPositionField[] = "position";

// Ids are handed out as int32 in scripting replies and the file keeps the
// counter, one above the last id given, as an int32: the last id given out
// is one below INT32_MAX, and a counter at INT32_MAX means they are used up.
const uint32 kCounterEnd = INT32_MAX;

bool string_or_absent(const BMessage& message, const char* name)
{
	type_code type = 0;
	int32 count = 0;
	if (message.GetInfo(name, &type, &count) != B_OK)
		return true;
	return type == B_STRING_TYPE;
}

} // namespace

bool is_replicant_archive(const BMessage& archive)
{
	const char* className = NULL;
	if (archive.FindString("class", &className) != B_OK || className == NULL ||
	    className[0] == '\0')
		return false;
	return string_or_absent(archive, "add_on") && string_or_absent(archive, "_name");
}

ShelfStore::ShelfStore() : fNextId(1) {}

ShelfStore::~ShelfStore() = default;

void ShelfStore::Swap(ShelfStore& other)
{
	fReplicants.swap(other.fReplicants);
	std::swap(fNextId, other.fNextId);
}

const ShelfStore::Replicant* ShelfStore::ReplicantAt(int32 index) const
{
	if (index < 0 || index >= CountReplicants())
		return NULL;
	return fReplicants[index].get();
}

int32 ShelfStore::IndexOfId(uint32 id) const
{
	for (size_t i = 0; i < fReplicants.size(); i++) {
		if (fReplicants[i]->id == id)
			return (int32)i;
	}
	return -1;
}

int32 ShelfStore::IndexOfName(const char* name) const
{
	if (name == NULL)
		return -1;
	for (size_t i = 0; i < fReplicants.size(); i++) {
		const char* replicantName = NULL;
		if (fReplicants[i]->archive.FindString("_name", &replicantName) == B_OK &&
		    strcmp(replicantName, name) == 0)
			return (int32)i;
	}
	return -1;
}

int32 ShelfStore::IndexOfArchive(const BMessage* archive) const
{
	for (size_t i = 0; i < fReplicants.size(); i++) {
		if (&fReplicants[i]->archive == archive)
			return (int32)i;
	}
	return -1;
}

status_t ShelfStore::Add(const BMessage& archive, BPoint position, uint32* id)
{
	if (!is_replicant_archive(archive))
		return B_BAD_VALUE;
	if (fNextId >= kCounterEnd)
		return B_ERROR;
	auto replicant = std::make_shared<Replicant>();
	replicant->id = fNextId;
	replicant->archive = archive;
	replicant->position = position;
	fReplicants.push_back(std::move(replicant));
	if (id != NULL)
		*id = fNextId;
	fNextId++;
	return B_OK;
}

status_t ShelfStore::Insert(uint32 id, const BMessage& archive, BPoint position)
{
	if (!is_replicant_archive(archive))
		return B_BAD_VALUE;
	if (id < 1 || id > (uint32)INT32_MAX || IndexOfId(id) >= 0)
		return B_BAD_INDEX;
	auto replicant = std::make_shared<Replicant>();
	replicant->id = id;
	replicant->archive = archive;
	replicant->position = position;
	auto at = fReplicants.begin();
	while (at != fReplicants.end() && (*at)->id < id)
		++at;
	fReplicants.insert(at, std::move(replicant));
	RaiseNextId(id + 1);
	return B_OK;
}

void ShelfStore::RaiseNextId(uint32 atLeast)
{
	if (atLeast > kCounterEnd)
		atLeast = kCounterEnd;
	if (atLeast > fNextId)
		fNextId = atLeast;
}

status_t ShelfStore::MoveTo(int32 index, BPoint position)
{
	if (index < 0 || index >= CountReplicants())
		return B_BAD_INDEX;
	// Other copies of the store keep the replicant as it was.
	auto moved = std::make_shared<Replicant>(*fReplicants[index]);
	moved->position = position;
	fReplicants[index] = moved;
	return B_OK;
}

status_t ShelfStore::RemoveAt(int32 index)
{
	if (index < 0 || index >= CountReplicants())
		return B_BAD_INDEX;
	fReplicants.erase(fReplicants.begin() + index);
	return B_OK;
}

status_t ShelfStore::Archive(BMessage* into) const
{
	if (into == NULL)
		return B_BAD_VALUE;
	status_t status = into->AddInt32(kCounterField, (int32)fNextId);
	for (const auto& replicant : fReplicants) {
		if (status != B_OK)
			break;
		BMessage entry(B_ARCHIVED_OBJECT);
		status = entry.AddMessage(kArchiveField, &replicant->archive);
		if (status == B_OK)
			status = entry.AddPoint(kPositionField, replicant->position);
		if (status == B_OK)
			status = entry.AddInt32(kIdField, (int32)replicant->id);
		if (status == B_OK)
			status = into->AddMessage(kReplicantField, &entry);
	}
	return status;
}

status_t ShelfStore::Unarchive(const BMessage& from, std::string* why)
{
	std::string scratch;
	if (why == NULL)
		why = &scratch;

	int32 counter = 0;
	bool hasCounter = from.FindInt32(kCounterField, &counter) == B_OK;
	if (hasCounter && counter < 1) {
		*why = "its id counter \"_sg_cnt\" is " + std::to_string(counter);
		return B_BAD_DATA;
	}
	type_code type = 0;
	int32 count = 0;
	if (from.GetInfo(kReplicantField, &type, &count) != B_OK)
		count = 0;
	else if (type != B_MESSAGE_TYPE) {
		*why = "its \"replicant\" field holds no messages";
		return B_BAD_DATA;
	}

	std::vector<std::shared_ptr<const Replicant>> loaded;
	std::set<uint32> seen;
	uint32 highest = 0;
	for (int32 i = 0; i < count; i++) {
		BMessage entry;
		if (from.FindMessage(kReplicantField, i, &entry) != B_OK) {
			*why = "replicant " + std::to_string(i) + " cannot be read";
			return B_BAD_DATA;
		}
		auto replicant = std::make_shared<Replicant>();
		int32 id = 0;
		if (entry.FindInt32(kIdField, &id) != B_OK || id < 1) {
			*why = "replicant " + std::to_string(i) + " has no valid \"uniqueid\"";
			return B_BAD_DATA;
		}
		if (!seen.insert((uint32)id).second) {
			*why = "the id " + std::to_string(id) + " is given to two replicants";
			return B_BAD_DATA;
		}
		if (entry.FindMessage(kArchiveField, &replicant->archive) != B_OK ||
		    !is_replicant_archive(replicant->archive)) {
			*why = "replicant " + std::to_string(id) + " has no archive";
			return B_BAD_DATA;
		}
		// Older writers may leave the position out; the replicant then sits
		// at the shelf's origin.
		if (entry.FindPoint(kPositionField, &replicant->position) != B_OK)
			replicant->position = BPoint(0, 0);
		replicant->id = (uint32)id;
		if ((uint32)id > highest)
			highest = (uint32)id;
		loaded.push_back(std::move(replicant));
	}

	// Never hand out an id that a replicant on the shelf already has, even
	// when the counter says otherwise; a replicant at the last id leaves the
	// counter at its end.
	fReplicants.swap(loaded);
	fNextId = hasCounter ? (uint32)counter : 1;
	RaiseNextId(highest + 1);
	return B_OK;
}

} // namespace BPrivate
