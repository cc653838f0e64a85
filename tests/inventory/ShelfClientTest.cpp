// Reaching the shelves and asking them about single replicants: against the
// real hosts, and against a scripted shelf for the answers no real host gives.

#include <gtest/gtest.h>

#include <Bitmap.h>
#include <Message.h>

#include "InventoryTestSupport.h"
#include "ScriptedShelf.h"

namespace {

using Specifiers = std::vector<std::string>;

// The status a missing field gives, whatever our layer calls it.
status_t missing_field_status()
{
	// An empty message is asked, so the tests compare with what the layer really returns and not
	// with a constant written here.
	int32 value;
	return BMessage().FindInt32("error", &value);
}

// #pragma mark - Real hosts

using ShelfClientTest = ShelfHostsTest;

TEST_F(ShelfClientTest, MessengerForUnknownTargetIsInvalid)
{
	Open();
	// The first and last values are four-character codes and the middle one is zero; none of them
	// may give a usable messenger.
	for (uint32 target : {(uint32)'abcd', 0u, (uint32)'STRK'})
		EXPECT_FALSE(fWindow->MessengerForTarget(target).IsValid()) << target;
}

// Checks each messenger twice: it must equal the one ShelfClient gives, and the id it returns for
// index 0 must be that of the replicant added to this very shelf, so swapped shelves would show.
TEST_F(ShelfClientTest, MessengerForEachTargetIsTheShelfItself)
{
	int32 desktopId = fDesktop.Add("on the Desktop");
	int32 deskbarId = fDeskbar.Add("on the Deskbar");
	Open();

	for (int32 target : {kDesktopTarget, kDeskbarTarget}) {
		BMessenger shelf = fWindow->MessengerForTarget(target);
		ASSERT_TRUE(shelf.IsValid());
		EXPECT_TRUE(shelf == ShelfClient(target).Shelf());
		fWindow->SetShelfMessenger(shelf);
		EXPECT_EQ(fWindow->Locked([](TestWindow* w) { return w->GetReplicantAt(0); }),
		          target == kDesktopTarget ? desktopId : deskbarId);
	}
}

TEST_F(ShelfClientTest, EnumerationGivesIdsInShelfOrderThenNegativePastEnd)
{
	int32 a = fDesktop.Add("A");
	int32 b = fDesktop.Add("B");
	Open();
	fWindow->SetShelfMessenger(fWindow->MessengerForTarget(kDesktopTarget));

	fWindow->Locked([&](TestWindow* w) {
		EXPECT_EQ(w->GetReplicantAt(0), a);
		EXPECT_EQ(w->GetReplicantAt(1), b);
		// Two replicants fill indices 0 and 1, so 2 is the first index past the end. An index
		// below zero must fail in the same way and not wrap round to an item.
		EXPECT_LT(w->GetReplicantAt(2), 0);
		EXPECT_LT(w->GetReplicantAt(-1), 0);
		return 0;
	});
}

TEST_F(ShelfClientTest, NameOfReplicantOnShelfComesWithErrorZero)
{
	int32 a = fDeskbar.Add("Clock");
	Open();
	fWindow->SetShelfMessenger(fWindow->MessengerForTarget(kDeskbarTarget));

	BMessage reply;
	EXPECT_EQ(fWindow->Locked([&](TestWindow* w) { return w->GetReplicantName(a, &reply); }), B_OK);
	EXPECT_STREQ(reply.FindString("result"), "Clock");
	// IsReplicantLoaded agrees with the name request: the same id that gave B_OK above counts as
	// loaded.
	EXPECT_TRUE(fWindow->Locked([&](TestWindow* w) { return w->IsReplicantLoaded(a); }));
}

TEST_F(ShelfClientTest, ReplicantThatLeftShelfIsNoLongerLoaded)
{
	int32 a = fDesktop.Add("A");
	Open();
	fWindow->SetShelfMessenger(fWindow->MessengerForTarget(kDesktopTarget));
	// Removed only after the messenger is set, so the shelf itself can still be reached and the
	// failure below can come only from the missing replicant.
	ASSERT_EQ(fDesktop.Remove(a), B_OK);

	BMessage reply;
	status_t status =
	    fWindow->Locked([&](TestWindow* w) { return w->GetReplicantName(a, &reply); });
	EXPECT_NE(status, B_OK);
	EXPECT_FALSE(fWindow->Locked([&](TestWindow* w) { return w->IsReplicantLoaded(a); }));
}

// The replicant does exist on the Desktop, so each failure here is due to the messenger and not to
// a wrong id. The calls must report failure by their own means: a negative id, a status, false or
// a null icon.
TEST_F(ShelfClientTest, InvalidShelfMessengerFailsEveryRequest)
{
	int32 a = fDesktop.Add("A");
	Open();
	fWindow->SetShelfMessenger(BMessenger());

	fWindow->Locked([&](TestWindow* w) {
		BMessage reply;
		EXPECT_LT(w->GetReplicantAt(0), 0);
		EXPECT_NE(w->GetReplicantName(a, &reply), B_OK);
		EXPECT_FALSE(w->IsReplicantLoaded(a));
		EXPECT_EQ(w->GetReplicantIcon(a), nullptr);
		return 0;
	});
}

// #pragma mark - Scripted shelf

class ScriptedShelfTest : public ::testing::Test {
protected:
	// Every scripted test starts with ids 5 and 7 at indices 0 and 1. The record is cleared last,
	// so that requests sent while the window was being set up don't upset the counts the tests
	// expect.
	void SetUp() override
	{
		fPeer.Shelf()->SetReplicants({{5, "five", "application/x-vnd.kesto-nobody"},
		                              {7, "seven", "application/x-vnd.kesto-nobody"}});
		fWindow = TestWindow::Open();
		fWindow->SetShelfMessenger(fPeer.Messenger());
		fPeer.Shelf()->ClearRequests();
	}

	// Runs before fPeer is destroyed, so the window is told to close while its shelf still exists.
	void TearDown() override { fWindow->Close(); }

	// Replaces the whole set of faults, so a fault from an earlier call doesn't linger unless it
	// is passed again.
	void Fault(ScriptedShelf::Faults faults) { fPeer.Shelf()->SetFaults(faults); }

	status_t Name(int32 id, BMessage* reply)
	{
		return fWindow->Locked([&](TestWindow* w) { return w->GetReplicantName(id, reply); });
	}

	ScriptedShelfLooper fPeer;
	TestWindow* fWindow = nullptr;
};

// The reply for index 1 holds "result" 7 and "error" B_ERROR, and the client must return 7. The
// "error" field doesn't decide here, unlike in the name and icon requests.
TEST_F(ScriptedShelfTest, IdByIndexIsTakenFromResultEvenBesideNonZeroError)
{
	ScriptedShelf::Faults faults;
	faults.idError = B_ERROR;
	Fault(faults);
	EXPECT_EQ(fWindow->Locked([](TestWindow* w) { return w->GetReplicantAt(1); }), 7);
}

TEST_F(ScriptedShelfTest, IdReplyWithoutResultIsNegative)
{
	ScriptedShelf::Faults faults;
	// Only index 0 loses its answer. Index 1 must still give 7, which shows that one gap doesn't
	// spoil the look-ups after it.
	faults.idGapAt = 0;
	Fault(faults);
	EXPECT_LT(fWindow->Locked([](TestWindow* w) { return w->GetReplicantAt(0); }), 0);
	EXPECT_EQ(fWindow->Locked([](TestWindow* w) { return w->GetReplicantAt(1); }), 7);
}

TEST_F(ScriptedShelfTest, NameWithoutErrorFieldIsTheMissingFieldsStatus)
{
	ScriptedShelf::Faults faults;
	faults.nameWithoutError = true;
	Fault(faults);

	BMessage reply;
	EXPECT_EQ(Name(5, &reply), missing_field_status());
	EXPECT_STREQ(reply.FindString("result"), "five");
	// The name did arrive, but being loaded depends on the status, and a missing "error" is not
	// B_OK.
	EXPECT_FALSE(fWindow->Locked([](TestWindow* w) { return w->IsReplicantLoaded(5); }));
}

// The reverse of the case above: "error" 0 is enough for success, and a caller must be ready for a
// reply that has no name in it.
TEST_F(ScriptedShelfTest, NameWithErrorZeroAndNoResultIsOk)
{
	ScriptedShelf::Faults faults;
	faults.nameWithoutResult = true;
	Fault(faults);

	BMessage reply;
	EXPECT_EQ(Name(5, &reply), B_OK);
	EXPECT_FALSE(reply.HasString("result"));
	EXPECT_TRUE(fWindow->Locked([](TestWindow* w) { return w->IsReplicantLoaded(5); }));
}

TEST_F(ScriptedShelfTest, NameWithNonZeroErrorReturnsThatError)
{
	// 7 is no system error constant, so the value must be passed on unchanged and any non-zero one
	// must count as not loaded.
	for (int32 error : {(int32)B_BAD_INDEX, (int32)B_ERROR, 7}) {
		ScriptedShelf::Faults faults;
		faults.nameError = error;
		Fault(faults);

		BMessage reply;
		EXPECT_EQ(Name(5, &reply), error);
		EXPECT_FALSE(fWindow->Locked([](TestWindow* w) { return w->IsReplicantLoaded(5); }))
		    << error;
	}
}

TEST_F(ScriptedShelfTest, IdRequestNamesPropertyThenReplicantByIndex)
{
	// Index 3 is past the two replicants, which doesn't matter here: only the request is examined,
	// and it is recorded whatever the answer.
	fWindow->Locked([](TestWindow* w) { return w->GetReplicantAt(3); });

	std::vector<BMessage> requests = fPeer.Shelf()->Requests();
	ASSERT_EQ(requests.size(), 1u);
	EXPECT_EQ(requests[0].what, (uint32)B_GET_PROPERTY);
	EXPECT_EQ(describe_specifiers(requests[0]), (Specifiers{"ID direct", "Replicant index 3"}));
}

TEST_F(ScriptedShelfTest, NameRequestNamesPropertyThenReplicantById)
{
	BMessage reply;
	Name(7, &reply);
	// The loaded check sends a name request of its own, so the shelf ends up with exactly two
	// requests, in call order.
	fWindow->Locked([](TestWindow* w) { return w->IsReplicantLoaded(5); });

	std::vector<BMessage> requests = fPeer.Shelf()->Requests();
	ASSERT_EQ(requests.size(), 2u);
	EXPECT_EQ(describe_specifiers(requests[0]), (Specifiers{"Name direct", "Replicant id 7"}));
	EXPECT_EQ(describe_specifiers(requests[1]), (Specifiers{"Name direct", "Replicant id 5"}));
	for (const BMessage& request : requests)
		EXPECT_EQ(request.what, (uint32)B_GET_PROPERTY);

	// The id specifier holds "id", then "property".
	BMessage specifier;
	// Specifier 0 is the property asked for, so the replicant's own specifier is at index 1.
	ASSERT_EQ(requests[0].FindMessage("specifiers", 1, &specifier), B_OK);
	EXPECT_EQ(specifier.what, (uint32)B_ID_SPECIFIER);
	char* name = NULL;
	type_code type;
	// GetInfo with B_ANY_TYPE walks the fields in the order they were added, so the two names
	// found also prove their order.
	ASSERT_EQ(specifier.GetInfo(B_ANY_TYPE, 0, &name, &type), B_OK);
	EXPECT_STREQ(name, "id");
	ASSERT_EQ(specifier.GetInfo(B_ANY_TYPE, 1, &name, &type), B_OK);
	EXPECT_STREQ(name, "property");
}

TEST_F(ScriptedShelfTest, IconRequestAsksForReplicantByIdAlone)
{
	// The icon belongs to the caller, and deleting a null one is harmless. Only the request it
	// caused matters here.
	delete fWindow->Icon(5);

	std::vector<BMessage> requests = fPeer.Shelf()->Requests();
	ASSERT_EQ(requests.size(), 1u);
	EXPECT_EQ(requests[0].what, (uint32)B_GET_PROPERTY);
	EXPECT_EQ(describe_specifiers(requests[0]), (Specifiers{"Replicant id 5"}));
}

// Each case runs against the same window with its own faults, and the trace names the case that
// fails. For id 99 no fault is needed: the shelf finds no replicant and answers B_BAD_INDEX.
TEST_F(ScriptedShelfTest, IconIsNullUnlessTheShelfAnswersWithErrorZero)
{
	struct Case {
		const char* name;
		ScriptedShelf::Faults faults;
		int32 id;
	};
	ScriptedShelf::Faults nonZeroError;
	nonZeroError.archiveError = B_BAD_INDEX;
	ScriptedShelf::Faults withoutError;
	withoutError.archiveWithoutError = true;
	const Case cases[] = {
	    {"non-zero error", nonZeroError, 5},
	    // The archive is there, but only "error" 0 counts as an answer.
	    {"no error field", withoutError, 5},
	    {"an id the shelf does not hold", ScriptedShelf::Faults(), 99},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Fault(c.faults);
		EXPECT_EQ(fWindow->Icon(c.id), nullptr);
	}
}

TEST_F(ScriptedShelfTest, IconWithErrorZeroAndNoArchiveIsBlank)
{
	ScriptedShelf::Faults faults;
	faults.archiveWithoutResult = true;
	Fault(faults);

	BBitmap* icon = fWindow->Icon(5);
	// Must stop the test on null, since the icon is dereferenced next.
	ASSERT_NE(icon, nullptr);
	EXPECT_EQ(icon->Bounds(), BRect(0, 0, 15, 15));
	EXPECT_EQ(icon->ColorSpace(), B_CMAP8);
	// A new bitmap of the same size and colour space serves as the blank to compare with, so no
	// pixel values need to be written here.
	BBitmap fresh(BRect(0, 0, 15, 15), B_CMAP8, false, false);
	EXPECT_EQ(bitmap_bytes(icon), bitmap_bytes(&fresh));
	delete icon;
}

} // namespace
