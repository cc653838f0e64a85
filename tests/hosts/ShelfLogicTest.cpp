// The shelf's own logic, in one process: replicant ids, the shelf file's
// layout, and what each scripting request comes to.

#include <AppDefs.h>
#include <Message.h>
#include <PropertyInfo.h>

#include "interface/private/ShelfScripting.h"
#include "interface/private/ShelfStore.h"

#include "ReplicantArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using BPrivate::ShelfRequest;
using BPrivate::ShelfStore;

namespace {

// Without an add-on the archive has no "add_on" field. The frame's left top corner, (10, 20), is
// the location that a create request without one of its own falls back to.
BMessage make_archive(const char* name, const char* addOn = NULL)
{
	return kesto::make_archive(name, addOn, BRect(10, 20, 109, 69), "SampleView");
}

// Three replicants added, the first removed: ids 2 and 3 remain, next is 4.
ShelfStore store_with_gap()
{
	ShelfStore store;
	EXPECT_EQ(B_OK, store.Add(make_archive("first", "application/x-first"), BPoint(0, 0)));
	EXPECT_EQ(B_OK,
	          store.Add(make_archive("clock", "application/x-vnd.kesto-clock"), BPoint(5, 6)));
	// Has no add-on, so a request for its signature has nothing to return. After the removal
	// below, "clock" is at index 0 with id 2 and "anon" at index 1 with id 3.
	EXPECT_EQ(B_OK, store.Add(make_archive("anon"), BPoint(7, 8)));
	EXPECT_EQ(B_OK, store.RemoveAt(0));
	return store;
}

// Lists the ids in index order, so one comparison checks both which replicants remain and where
// they stand.
std::vector<uint32> ids_of(const ShelfStore& store)
{
	std::vector<uint32> ids;
	for (int32 i = 0; i < store.CountReplicants(); i++)
		ids.push_back(store.ReplicantAt(i)->id);
	return ids;
}

} // namespace

// #pragma mark - ids and the store

TEST(ShelfStore, IdsStartAtOneRiseByOneAndAreNeverReused)
{
	ShelfStore store;
	uint32 id = 0;
	ASSERT_EQ(B_OK, store.Add(make_archive("a"), BPoint(), &id));
	EXPECT_EQ(1u, id);
	ASSERT_EQ(B_OK, store.Add(make_archive("b"), BPoint(), &id));
	EXPECT_EQ(2u, id);
	// Removes the highest id, 2. A counter worked out from the remaining ids would hand out 2
	// again; the next addition must get 3.
	ASSERT_EQ(B_OK, store.RemoveAt(1));
	ASSERT_EQ(B_OK, store.Add(make_archive("c"), BPoint(), &id));
	EXPECT_EQ(3u, id);
	ASSERT_EQ(B_OK, store.RemoveAt(0));
	// Index 0 held id 1, so only id 3 is left, and the counter still stands one above it.
	EXPECT_EQ(std::vector<uint32>({3}), ids_of(store));
	EXPECT_EQ(4u, store.NextId());
}

TEST(ShelfStore, IndexesCloseUpAfterARemoval)
{
	ShelfStore store = store_with_gap();
	EXPECT_EQ(std::vector<uint32>({2, 3}), ids_of(store));
	EXPECT_EQ(0, store.IndexOfId(2));
	EXPECT_EQ(1, store.IndexOfId(3));
	// A removed id is not found, and must not lead to the replicant that moved into its index.
	EXPECT_EQ(-1, store.IndexOfId(1));
	EXPECT_EQ(0, store.IndexOfName("clock"));
	EXPECT_EQ(-1, store.IndexOfName("first"));
	// Two replicants remain at indexes 0 and 1, so 2 is the first index past the end.
	EXPECT_EQ(B_BAD_INDEX, store.RemoveAt(2));
	EXPECT_EQ(B_BAD_INDEX, store.RemoveAt(-1));
}

TEST(ShelfStore, RefusesMessagesThatAreNoReplicantArchive)
{
	ShelfStore store;
	BMessage noClass(B_ARCHIVED_OBJECT);
	noClass.AddString("_name", "x");
	BMessage emptyClass(B_ARCHIVED_OBJECT);
	emptyClass.AddString("class", "");
	// The class is valid here; only the type of "add_on" is wrong, since a signature has to be a
	// string.
	BMessage numericAddOn = make_archive("x");
	numericAddOn.AddInt32("add_on", 3);
	for (const BMessage* bad : {&noClass, &emptyClass, &numericAddOn})
		EXPECT_EQ(B_BAD_VALUE, store.Add(*bad, BPoint()));
	EXPECT_EQ(0, store.CountReplicants());
	// A refused archive uses up no id: the next one added would still get 1.
	EXPECT_EQ(1u, store.NextId());
}

// Plays through how a change can be tried on a copy and then swapped in. The copy shares its
// archives with the original, so a pointer handed out before the change stays valid after it.
TEST(ShelfStore, CopiesShareArchivesSoHandedOutPointersStay)
{
	ShelfStore store = store_with_gap();
	// Points at id 3 while it is at index 1.
	const BMessage* archive = &store.ReplicantAt(1)->archive;
	ShelfStore changed(store);
	ASSERT_EQ(B_OK, changed.RemoveAt(0));
	store.Swap(changed);
	// Id 3 has moved to index 0, yet its archive is at the same address. With archives copied
	// along with the store, the old pointer would dangle once "changed" is destroyed.
	EXPECT_EQ(archive, &store.ReplicantAt(0)->archive);
	EXPECT_EQ(0, store.IndexOfArchive(archive));
}

// #pragma mark - the shelf file's layout

TEST(ShelfFileLayout, KeepsCounterIdsArchivesAndPositions)
{
	ShelfStore store = store_with_gap();
	BMessage file;
	ASSERT_EQ(B_OK, store.Archive(&file));
	// The field holds the next id to give out, not the number of entries: 4 here, with two
	// replicants.
	EXPECT_EQ(4, file.FindInt32("_sg_cnt"));
	BMessage entry;
	// Entry 1 is "anon". Each entry wraps the archive in a message of its own, so id and position
	// stay out of the archive's fields.
	ASSERT_EQ(B_OK, file.FindMessage("replicant", 1, &entry));
	EXPECT_EQ(3, entry.FindInt32("uniqueid"));
	EXPECT_EQ(BPoint(7, 8), entry.FindPoint("position"));
	BMessage archive;
	ASSERT_EQ(B_OK, entry.FindMessage("message", &archive));
	EXPECT_STREQ("anon", archive.FindString("_name"));

	// Through the flattened form, as a file holds it.
	ssize_t size = file.FlattenedSize();
	// Flatten() fills a buffer the caller provides, so its size has to be asked for first.
	std::vector<char> bytes(size);
	ASSERT_EQ(B_OK, file.Flatten(bytes.data(), size));
	BMessage read;
	ASSERT_EQ(B_OK, read.Unflatten(bytes.data(), size));

	ShelfStore loaded;
	std::string why;
	ASSERT_EQ(B_OK, loaded.Unarchive(read, &why)) << why;
	EXPECT_EQ(std::vector<uint32>({2, 3}), ids_of(loaded));
	EXPECT_EQ(4u, loaded.NextId());
	EXPECT_EQ(BPoint(5, 6), loaded.ReplicantAt(0)->position);
	EXPECT_STREQ("application/x-vnd.kesto-clock",
	             loaded.ReplicantAt(0)->archive.FindString("add_on"));
}

TEST(ShelfFileLayout, CounterBehindTheIdsIsMovedPastThem)
{
	ShelfStore store = store_with_gap();
	BMessage file;
	ASSERT_EQ(B_OK, store.Archive(&file));
	// Sets the counter to 2 while ids 2 and 3 are in use. Taken as it stands, it would give out 2
	// and 3 a second time, so loading raises it to 3 + 1 = 4.
	file.ReplaceInt32("_sg_cnt", 2);
	ShelfStore loaded;
	ASSERT_EQ(B_OK, loaded.Unarchive(file, NULL));
	EXPECT_EQ(4u, loaded.NextId());
	// Without any counter the same rule applies: the highest id, 3, gives 4.
	file.RemoveName("_sg_cnt");
	ASSERT_EQ(B_OK, loaded.Unarchive(file, NULL));
	EXPECT_EQ(4u, loaded.NextId());
}

// Unarchive() takes a layout whole or not at all, unlike load_shelf_file(), which keeps the
// entries that read intact.
TEST(ShelfFileLayout, DamagedLayoutsAreRefusedAndLeaveTheStoreAlone)
{
	struct Case {
		const char* what;
		// Alters a valid layout that holds ids 2 and 3. Each case spoils one thing, so a refusal
		// can be put down to it.
		std::function<void(BMessage*)> damage;
	};
	const std::vector<Case> cases = {
	    {"counter below 1", [](BMessage* m) { m->ReplaceInt32("_sg_cnt", 0); }},
	    {"replicant not a message",
	     [](BMessage* m) {
		     // A message field has a single type, so the old field must go before a number can be
		     // added under its name.
		     m->RemoveName("replicant");
		     m->AddInt32("replicant", 5);
	     }},
	    {"entry without id",
	     [](BMessage* m) {
		     BMessage entry;
		     BMessage archive = make_archive("x");
		     // The archive itself is valid; the entry lacks nothing but "uniqueid".
		     entry.AddMessage("message", &archive);
		     m->AddMessage("replicant", &entry);
	     }},
	    {"entry with negative id",
	     [](BMessage* m) {
		     BMessage entry;
		     BMessage archive = make_archive("x");
		     entry.AddMessage("message", &archive);
		     entry.AddInt32("uniqueid", -4);
		     m->AddMessage("replicant", &entry);
	     }},
	    {"two entries with one id",
	     [](BMessage* m) {
		     BMessage entry;
		     BMessage archive = make_archive("x");
		     entry.AddMessage("message", &archive);
		     // Id 2 already belongs to "clock" in the file, and an id shared by two replicants
		     // could not be looked up.
		     entry.AddInt32("uniqueid", 2);
		     m->AddMessage("replicant", &entry);
	     }},
	    {"entry without archive",
	     [](BMessage* m) {
		     BMessage entry;
		     // Id 9 is free, so the missing "message" field is the only reason to refuse this
		     // entry.
		     entry.AddInt32("uniqueid", 9);
		     m->AddMessage("replicant", &entry);
	     }},
	    {"entry whose archive names no class",
	     [](BMessage* m) {
		     BMessage entry;
		     BMessage archive;
		     archive.AddString("_name", "x");
		     entry.AddMessage("message", &archive);
		     entry.AddInt32("uniqueid", 9);
		     m->AddMessage("replicant", &entry);
	     }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BMessage file;
		ASSERT_EQ(B_OK, store_with_gap().Archive(&file));
		c.damage(&file);
		ShelfStore target;
		// Gives the target a replicant of its own, with id 1, which the file does not use. Had
		// Unarchive() cleared the store or taken over some entries before it found the damage, the
		// ids or the counter below would differ.
		ASSERT_EQ(B_OK, target.Add(make_archive("kept"), BPoint()));
		std::string why;
		EXPECT_EQ(B_BAD_DATA, target.Unarchive(file, &why));
		// The caller gets a reason in words along with the status.
		EXPECT_FALSE(why.empty());
		EXPECT_EQ(std::vector<uint32>({1}), ids_of(target));
		EXPECT_EQ(2u, target.NextId());
	}
}

// #pragma mark - scripting decisions

namespace {

// One specifier of a scripting request, from which request() builds the message.
struct Step {
	const char* property;
	int32 form;
	// The index or the id, depending on the form; the direct and name forms leave it unused.
	int32 value = 0;
	const char* name = NULL;
};

Step direct(const char* property)
{
	return {property, B_DIRECT_SPECIFIER};
}
Step at(int32 index)
{
	return {"Replicant", B_INDEX_SPECIFIER, index};
}
// Counts from the end, starting at 1: with two replicants, reverse(1) is index 1, reverse(2) is
// index 0, and reverse(0) names nothing.
Step reverse(int32 index)
{
	return {"Replicant", B_REVERSE_INDEX_SPECIFIER, index};
}
Step named(const char* name)
{
	return {"Replicant", B_NAME_SPECIFIER, 0, name};
}
// Takes a signed value, as the message field does, so that negative ids can be tried too.
Step id(int32 value)
{
	return {"Replicant", B_ID_SPECIFIER, value};
}

// Specifiers outermost last, as in "ID of Replicant 0".
BMessage request(uint32 what, std::vector<Step> steps)
{
	BMessage message(what);
	for (const Step& s : steps) {
		BMessage specifier(s.form);
		// A form not listed here gets nothing but its property. That is enough for a direct
		// specifier, and leaves the range specifier without its range.
		switch (s.form) {
		case B_INDEX_SPECIFIER:
		case B_REVERSE_INDEX_SPECIFIER:
			specifier.AddInt32("index", s.value);
			break;
		case B_NAME_SPECIFIER:
			specifier.AddString("name", s.name);
			break;
		case B_ID_SPECIFIER:
			specifier.AddInt32("id", s.value);
			break;
		}
		specifier.AddString("property", s.property);
		// The specifier added last becomes the current one and is resolved first. For
		// {direct("ID"), at(1)} the shelf thus finds replicant 1 and then its ID.
		message.AddSpecifier(&specifier);
	}
	return message;
}

struct Decided {
	ShelfRequest decision;
	BMessage reply;
};

// Takes the message by value because decide_shelf_request() gets a pointer through which it could
// change it, while the callers' cases are const or used again.
Decided decide(const ShelfStore& store, BMessage message)
{
	Decided out;
	BPrivate::decide_shelf_request(store, &message, &out.decision, &out.reply);
	return out;
}

} // namespace

// These requests only read the store, so the decision already holds the complete answer: kind is
// kAnswered and the reply is filled in. In the store, index 0 is "clock" with id 2 and index 1 is
// "anon" with id 3.
TEST(ShelfScripting, AnswersWhatTheShelfIsAsked)
{
	struct Case {
		const char* what;
		BMessage message;
		// Expected: B_REPLY with "error" 0 and the checker passes
		std::function<void(const BMessage&)> check;
	};
	ShelfStore store = store_with_gap();
	const std::vector<Case> cases = {
	    {"count", request(B_COUNT_PROPERTIES, {direct("Replicant")}),
	     [](const BMessage& r) { EXPECT_EQ(2, r.FindInt32("result")); }},
	    {"ID by index", request(B_GET_PROPERTY, {direct("ID"), at(1)}),
	     [](const BMessage& r) { EXPECT_EQ(3, r.FindInt32("result")); }},
	    {"ID by reverse index", request(B_GET_PROPERTY, {direct("ID"), reverse(2)}),
	     [](const BMessage& r) { EXPECT_EQ(2, r.FindInt32("result")); }},
	    {"Name by id", request(B_GET_PROPERTY, {direct("Name"), id(2)}),
	     [](const BMessage& r) { EXPECT_STREQ("clock", r.FindString("result")); }},
	    {"ID by name", request(B_GET_PROPERTY, {direct("ID"), named("anon")}),
	     [](const BMessage& r) { EXPECT_EQ(3, r.FindInt32("result")); }},
	    {"Signature by id", request(B_GET_PROPERTY, {direct("Signature"), id(2)}),
	     [](const BMessage& r) {
		     EXPECT_STREQ("application/x-vnd.kesto-clock", r.FindString("result"));
	     }},
	    {"archive by id", request(B_GET_PROPERTY, {id(2)}),
	     [](const BMessage& r) {
		     // The archive comes back as a message inside the reply, with its own "what" kept, so
		     // the receiver can use it as an archive again.
		     BMessage archive;
		     ASSERT_EQ(B_OK, r.FindMessage("result", &archive));
		     EXPECT_STREQ("application/x-vnd.kesto-clock", archive.FindString("add_on"));
		     EXPECT_EQ((uint32)B_ARCHIVED_OBJECT, archive.what);
	     }},
	    {"archive by index", request(B_GET_PROPERTY, {at(1)}),
	     [](const BMessage& r) {
		     BMessage archive;
		     ASSERT_EQ(B_OK, r.FindMessage("result", &archive));
		     EXPECT_STREQ("anon", archive.FindString("_name"));
	     }},
	    {"suites of a replicant", request(B_GET_PROPERTY, {direct("Suites"), id(3)}),
	     [](const BMessage& r) {
		     EXPECT_STREQ("suite/vnd.Be-replicant", r.FindString("suites"));
		     // One property table per suite name, in the same order.
		     type_code type;
		     int32 suites = 0, tables = 0;
		     r.GetInfo("suites", &type, &suites);
		     r.GetInfo("messages", &type, &tables);
		     // A client pairs a suite name with its table by index, so a missing table would shift
		     // the ones after it.
		     EXPECT_EQ(suites, tables);
		     const void* data = NULL;
		     ssize_t size = 0;
		     ASSERT_EQ(B_OK, r.FindData("messages", B_PROPERTY_INFO_TYPE, 0, &data, &size));
		     BPropertyInfo info;
		     // The table travels flattened; unflattening it proves that the bytes are a usable
		     // BPropertyInfo.
		     ASSERT_EQ(B_OK, info.Unflatten(B_PROPERTY_INFO_TYPE, data, size));
		     EXPECT_STREQ("ID", info.Properties()[0].name);
	     }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Decided d = decide(store, c.message);
		EXPECT_EQ(ShelfRequest::kAnswered, d.decision.kind);
		EXPECT_EQ((uint32)B_REPLY, d.reply.what);
		int32 error = -1;
		// The status of FindInt32() is checked as well, because the short form returns 0 for a
		// missing field, and 0 is B_OK.
		EXPECT_EQ(B_OK, d.reply.FindInt32("error", &error));
		EXPECT_EQ(B_OK, error);
		c.check(d.reply);
	}
}

// The status tells what was wrong. A well-formed request for a replicant that is not there gives
// B_BAD_INDEX, even by id or name; a form or property that does not fit gives B_BAD_SCRIPT_SYNTAX;
// unusable data for a new replicant gives B_BAD_VALUE; and a value that the replicant lacks gives
// B_NAME_NOT_FOUND.
TEST(ShelfScripting, RefusesWithTheStatusThePlatformGives)
{
	struct Case {
		const char* what;
		BMessage message;
		status_t error;
	};
	ShelfStore store = store_with_gap();
	BMessage createWithoutData = request(B_CREATE_PROPERTY, {direct("Replicant")});
	BMessage createWithNonArchive = request(B_CREATE_PROPERTY, {direct("Replicant")});
	// Has neither the "what" code of an archive nor a class.
	BMessage notAnArchive('abcd');
	notAnArchive.AddString("_name", "x");
	createWithNonArchive.AddMessage("data", &notAnArchive);
	BMessage createWithStringData = request(B_CREATE_PROPERTY, {direct("Replicant")});
	// The field has the right name but holds a string where a message is needed.
	createWithStringData.AddString("data", "clock");
	BMessage createWithBadLocation = request(B_CREATE_PROPERTY, {direct("Replicant")});
	BMessage archive = make_archive("x");
	createWithBadLocation.AddMessage("data", &archive);
	// The archive is valid, so only the location's type is at fault. It must be refused, not
	// passed over in favour of the archive's frame.
	createWithBadLocation.AddString("location", "here");
	// Built by hand because request() adds an index to every index specifier.
	BMessage indexWithoutIndex(B_GET_PROPERTY);
	BMessage bare(B_INDEX_SPECIFIER);
	bare.AddString("property", "Replicant");
	indexWithoutIndex.AddSpecifier(&bare);

	// The store holds ids 2 and 3 at indexes 0 and 1: index 2 is just past the end, id 1 was
	// removed, and id 7 was never given out.
	const std::vector<Case> cases = {
	    {"index past the end", request(B_GET_PROPERTY, {direct("ID"), at(2)}), B_BAD_INDEX},
	    {"negative index", request(B_GET_PROPERTY, {direct("ID"), at(-1)}), B_BAD_INDEX},
	    {"reverse index 0", request(B_GET_PROPERTY, {direct("ID"), reverse(0)}), B_BAD_INDEX},
	    {"unknown id", request(B_GET_PROPERTY, {direct("Name"), id(1)}), B_BAD_INDEX},
	    {"negative id", request(B_GET_PROPERTY, {direct("Name"), id(-3)}), B_BAD_INDEX},
	    {"unknown name", request(B_GET_PROPERTY, {named("nobody")}), B_BAD_INDEX},
	    {"delete unknown id", request(B_DELETE_PROPERTY, {id(7)}), B_BAD_INDEX},
	    {"unknown property below a replicant", request(B_GET_PROPERTY, {direct("Colour"), id(2)}),
	     B_BAD_SCRIPT_SYNTAX},
	    {"set a replicant's ID", request(B_SET_PROPERTY, {direct("ID"), id(2)}),
	     B_BAD_SCRIPT_SYNTAX},
	    {"ID by index form", request(B_GET_PROPERTY, {at(0), id(2)}), B_BAD_SCRIPT_SYNTAX},
	    {"something below ID", request(B_GET_PROPERTY, {direct("Name"), direct("ID"), id(2)}),
	     B_BAD_SCRIPT_SYNTAX},
	    {"count by index", request(B_COUNT_PROPERTIES, {at(0)}), B_BAD_SCRIPT_SYNTAX},
	    {"get the direct Replicant", request(B_GET_PROPERTY, {direct("Replicant")}),
	     B_BAD_SCRIPT_SYNTAX},
	    {"range of replicants", request(B_GET_PROPERTY, {{"Replicant", B_RANGE_SPECIFIER, 0}}),
	     B_BAD_SCRIPT_SYNTAX},
	    {"execute a replicant", request(B_EXECUTE_PROPERTY, {id(2)}), B_BAD_SCRIPT_SYNTAX},
	    {"index specifier without index", indexWithoutIndex, B_BAD_SCRIPT_SYNTAX},
	    {"create by index", request(B_CREATE_PROPERTY, {at(0)}), B_BAD_SCRIPT_SYNTAX},
	    {"create without data", createWithoutData, B_BAD_VALUE},
	    {"create from a message that is no archive", createWithNonArchive, B_BAD_VALUE},
	    {"create from a string", createWithStringData, B_BAD_VALUE},
	    {"create at a location that is no point", createWithBadLocation, B_BAD_VALUE},
	    {"signature of an archive without add_on",
	     request(B_GET_PROPERTY, {direct("Signature"), id(3)}), B_NAME_NOT_FOUND},
	    {"view of a replicant", request(B_GET_PROPERTY, {direct("View"), id(3)}), B_NAME_NOT_FOUND},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Decided d = decide(store, c.message);
		// A refusal is a finished answer too, so the shelf has nothing left to do but send it.
		EXPECT_EQ(ShelfRequest::kAnswered, d.decision.kind);
		EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, d.reply.what);
		EXPECT_EQ(c.error, d.reply.FindInt32("error"));
		EXPECT_TRUE(d.reply.HasString("message"));
		// A refusal carries no "result" of the types a successful answer uses, so a client that
		// looks only there finds nothing.
		EXPECT_FALSE(d.reply.HasInt32("result"));
		EXPECT_FALSE(d.reply.HasMessage("result"));
		EXPECT_FALSE(d.reply.HasString("result"));
	}
}

// Deciding changes nothing, as the store is const here. For a deletion or an addition the decision
// says what to do, the shelf carries it out, and answer_shelf_change() then turns the outcome into
// the reply.
TEST(ShelfScripting, DeleteAndCreateAreLeftToTheShelf)
{
	ShelfStore store = store_with_gap();
	Decided del = decide(store, request(B_DELETE_PROPERTY, {id(3)}));
	EXPECT_EQ(ShelfRequest::kDelete, del.decision.kind);
	// The id is resolved to an index, here 3 to 1. An index holds only as long as the store is
	// unchanged, so it has to be used before any other change.
	EXPECT_EQ(1, del.decision.index);
	Decided byName = decide(store, request(B_DELETE_PROPERTY, {named("clock")}));
	EXPECT_EQ(ShelfRequest::kDelete, byName.decision.kind);
	EXPECT_EQ(0, byName.decision.index);

	BMessage create = request(B_CREATE_PROPERTY, {direct("Replicant")});
	BMessage archive = make_archive("meter", "application/x-vnd.kesto-meter");
	create.AddMessage("data", &archive);
	Decided atFrame = decide(store, create);
	ASSERT_EQ(ShelfRequest::kAdd, atFrame.decision.kind);
	// With no "location" in the request, the left top corner of the archive's frame is used.
	EXPECT_EQ(BPoint(10, 20), atFrame.decision.location);
	EXPECT_STREQ("meter", atFrame.decision.archive.FindString("_name"));
	// The same request, now with a location, which takes precedence over the frame.
	create.AddPoint("location", BPoint(40, 50));
	Decided atLocation = decide(store, create);
	EXPECT_EQ(BPoint(40, 50), atLocation.decision.location);

	BMessage reply;
	BPrivate::answer_shelf_change(atLocation.decision, B_OK, 4, &reply);
	EXPECT_EQ((uint32)B_REPLY, reply.what);
	EXPECT_EQ(4, reply.FindInt32("id"));
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	// Uses the reply that already holds a success. The failure has to clear it, or the old id 4
	// would still be there for the client to read.
	BPrivate::answer_shelf_change(atLocation.decision, B_IO_ERROR, 0, &reply);
	EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, reply.what);
	EXPECT_EQ(B_IO_ERROR, reply.FindInt32("error"));
	EXPECT_FALSE(reply.HasInt32("id"));
}

TEST(ShelfScripting, ADroppedArchiveIsAddedWithoutItsSpecifiers)
{
	ShelfStore store;
	BMessage drop = make_archive("note", "application/x-vnd.kesto-note");
	BMessage viewSpecifier(B_NAME_SPECIFIER);
	viewSpecifier.AddString("name", "PoseView");
	viewSpecifier.AddString("property", "View");
	drop.AddSpecifier(&viewSpecifier);
	// Popping only moves on to the next specifier; the "specifiers" field stays in the message. It
	// has to be stripped from the archive, or it would be kept with the replicant.
	drop.PopSpecifier();
	Decided d = decide(store, drop);
	ASSERT_EQ(ShelfRequest::kAdd, d.decision.kind);
	EXPECT_FALSE(d.decision.archive.HasMessage("specifiers"));
	EXPECT_STREQ("note", d.decision.archive.FindString("_name"));
	// Nobody waits for an answer to a drop sent without a reply.
	EXPECT_FALSE(d.decision.wantsReply);

	// Has the "what" code of an archive but no class. The shelf answers this itself with an error
	// and does not pass it on.
	BMessage notArchive(B_ARCHIVED_OBJECT);
	notArchive.AddString("_name", "x");
	Decided refused = decide(store, notArchive);
	EXPECT_EQ(ShelfRequest::kAnswered, refused.decision.kind);
	EXPECT_EQ(B_BAD_VALUE, refused.reply.FindInt32("error"));
}

// Without a replicant specifier these properties are not the shelf's, so even the unknown "Colour"
// is passed on. Below a replicant the shelf decides for itself: there "Suites" is answered and
// "Colour" refused.
TEST(ShelfScripting, OtherPropertiesGoToTheHandlersSuite)
{
	ShelfStore store = store_with_gap();
	for (const char* property : {"Messenger", "Suites", "InternalName", "Colour"}) {
		SCOPED_TRACE(property);
		EXPECT_EQ(ShelfRequest::kNotForShelf,
		          decide(store, request(B_GET_PROPERTY, {direct(property)})).decision.kind);
	}
	// A request without any specifier names no property, so it is passed on as well.
	EXPECT_EQ(ShelfRequest::kNotForShelf, decide(store, BMessage(B_GET_PROPERTY)).decision.kind);
}
