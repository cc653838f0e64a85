// A shelf's replicants as views: made from their archives in the container
// view, found by view and by the message given, deleted with their views, and
// the hooks that let a shelf refuse or move a view.
#include <DataIO.h>
#include <Entry.h>
#include <Message.h>
#include <Shelf.h>
#include <View.h>

#include "interface/private/ShelfPrivate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

// A replicant class of the program, found through its exported symbols.
class ShelfProbeView : public BView {
public:
	ShelfProbeView(BRect frame) : BView(frame, "probe", B_FOLLOW_NONE, B_WILL_DRAW) {}
	explicit ShelfProbeView(BMessage* archive) : BView(archive) {}
	static BArchivable* Instantiate(BMessage* archive);
};

BArchivable* ShelfProbeView::Instantiate(BMessage* archive)
{
	return validate_instantiation(archive, "ShelfProbeView") ? new ShelfProbeView(archive) : NULL;
}

namespace {

BMessage* probe_archive(const char* name = "probe")
{
	ShelfProbeView view(BRect(0, 0, 39, 19));
	view.SetName(name);
	BMessage* archive = new BMessage(B_ARCHIVED_OBJECT);
	view.Archive(archive);
	return archive;
}

BMessage* zombie_archive()
{
	BMessage* archive = new BMessage(B_ARCHIVED_OBJECT);
	archive->AddString("class", "NoSuchReplicantView");
	archive->AddString("_name", "ghost");
	return archive;
}

// A shelf whose hooks the cases set.
class HookedShelf : public BShelf {
public:
	explicit HookedShelf(BView* view) : BShelf(view) {}

	bool acceptViews = true;
	BPoint adjustment;
	int32 deletedIndex = -1;
	const BView* deletedView = NULL;
	bool deletedViewWasDetached = false;

protected:
	bool CanAcceptReplicantView(BRect, BView*, BMessage*) const override { return acceptViews; }
	BPoint AdjustReplicantBy(BRect, BMessage*) const override { return adjustment; }
	void ReplicantDeleted(int32 index, const BMessage*, const BView* replicant) override
	{
		deletedIndex = index;
		deletedView = replicant;
		deletedViewWasDetached = replicant != NULL && replicant->Parent() == NULL;
	}
};

TEST(ShelfViews, ReplicantIsAViewInTheContainerFoundByViewAndByItsMessage)
{
	BView container(BRect(0, 0, 399, 299), "container", B_FOLLOW_ALL, 0);
	HookedShelf shelf(&container);
	shelf.adjustment = BPoint(5, 7);
	BMessage* given = probe_archive();
	ASSERT_EQ(B_OK, shelf.AddReplicant(given, BPoint(30, 40)));
	ASSERT_EQ(1, container.CountChildren());
	BView* view = container.ChildAt(0);
	ASSERT_NE(nullptr, dynamic_cast<ShelfProbeView*>(view));
	EXPECT_EQ(BPoint(35, 47), view->Frame().LeftTop());

	BView* found = NULL;
	uint32 id = 0;
	status_t error = B_ERROR;
	EXPECT_EQ(given, shelf.ReplicantAt(0, &found, &id, &error));
	EXPECT_EQ(view, found);
	EXPECT_EQ(1u, id);
	EXPECT_EQ(B_OK, error);
	EXPECT_EQ(0, shelf.IndexOf(view));
	EXPECT_EQ(0, shelf.IndexOf(given));
	EXPECT_EQ(0, shelf.IndexOf(1u));
	EXPECT_FALSE(BShelf::Private(&shelf).IsZombie(0));

	ASSERT_EQ(B_OK, shelf.DeleteReplicant(view));
	EXPECT_EQ(0, shelf.deletedIndex);
	EXPECT_EQ(view, shelf.deletedView);
	EXPECT_TRUE(shelf.deletedViewWasDetached);
	EXPECT_EQ(0, container.CountChildren());
	EXPECT_EQ(0, shelf.CountReplicants());
	EXPECT_EQ(B_BAD_VALUE, shelf.DeleteReplicant((BView*)NULL));
}

TEST(ShelfViews, ClassThatCannotBeMadeIsAZombieUnlessTheShelfAllowsNone)
{
	BView container(BRect(0, 0, 399, 299), "container", B_FOLLOW_ALL, 0);
	BShelf shelf(&container);
	ASSERT_EQ(B_OK, shelf.AddReplicant(zombie_archive(), BPoint(0, 0)));
	BView* view = (BView*)1;
	ASSERT_NE(nullptr, shelf.ReplicantAt(0, &view));
	EXPECT_EQ(nullptr, view);
	EXPECT_TRUE(BShelf::Private(&shelf).IsZombie(0));
	EXPECT_EQ(0, container.CountChildren());

	shelf.SetAllowsZombies(false);
	EXPECT_EQ(B_NAME_NOT_FOUND, shelf.AddReplicant(zombie_archive(), BPoint(0, 0)));
	EXPECT_EQ(1, shelf.CountReplicants());
	EXPECT_EQ(B_OK, shelf.AddReplicant(probe_archive(), BPoint(0, 0)));
	EXPECT_EQ(2, shelf.CountReplicants());
}

TEST(ShelfViews, RefusedViewLeavesTheShelfAsItWas)
{
	BView container(BRect(0, 0, 399, 299), "container", B_FOLLOW_ALL, 0);
	HookedShelf shelf(&container);
	shelf.acceptViews = false;
	EXPECT_EQ(B_NOT_ALLOWED, shelf.AddReplicant(probe_archive(), BPoint(0, 0)));
	EXPECT_EQ(0, shelf.CountReplicants());
	EXPECT_EQ(0, container.CountChildren());
	// The next replicant still gets the first id.
	shelf.acceptViews = true;
	ASSERT_EQ(B_OK, shelf.AddReplicant(probe_archive(), BPoint(0, 0)));
	uint32 id = 0;
	shelf.ReplicantAt(0, NULL, &id);
	EXPECT_EQ(1u, id);
}

TEST(ShelfViews, ShelfThatKeepsArchivesOnlyMakesNoViews)
{
	BView container(BRect(0, 0, 399, 299), "container", B_FOLLOW_ALL, 0);
	BShelf shelf(&container);
	ASSERT_EQ(B_OK, shelf.AddReplicant(probe_archive(), BPoint(0, 0)));
	ASSERT_EQ(1, container.CountChildren());
	BShelf::Private(&shelf).SetInstantiates(false);
	EXPECT_EQ(0, container.CountChildren());
	EXPECT_EQ(1, shelf.CountReplicants());
	ASSERT_EQ(B_OK, shelf.AddReplicant(probe_archive(), BPoint(0, 0)));
	EXPECT_EQ(0, container.CountChildren());
	BShelf::Private(&shelf).SetInstantiates(true);
	EXPECT_EQ(2, container.CountChildren());
}

TEST(ShelfViews, SavedPlaceIsWhereTheViewIsNow)
{
	// The stream outlives the shelves that save to it.
	BMallocIO io;
	BView container(BRect(0, 0, 399, 299), "container", B_FOLLOW_ALL, 0);
	HookedShelf shelf(&container);
	ASSERT_EQ(B_OK, shelf.SetSaveLocation(&io));
	shelf.adjustment = BPoint(5, 7);
	ASSERT_EQ(B_OK, shelf.AddReplicant(probe_archive(), BPoint(30, 40)));
	BView* view = NULL;
	shelf.ReplicantAt(0, &view);
	ASSERT_NE(nullptr, view);
	view->MoveTo(100, 120);
	ASSERT_EQ(B_OK, shelf.Save());
	EXPECT_EQ(BPoint(100, 120), BShelf::Private(&shelf).PositionAt(0));

	// What the stream holds brings the view back there.
	BView other(BRect(0, 0, 399, 299), "other", B_FOLLOW_ALL, 0);
	io.Seek(0, SEEK_SET);
	BShelf again(&io, &other);
	ASSERT_EQ(1, other.CountChildren());
	EXPECT_EQ(BPoint(100, 120), other.ChildAt(0)->Frame().LeftTop());
}

TEST(ShelfViews, SaveLocationIsTheStreamOrTheFileGiven)
{
	BMallocIO io;
	BView container(BRect(0, 0, 99, 99), "container", B_FOLLOW_ALL, 0);
	BShelf shelf(&container);
	BDataIO* stream = (BDataIO*)1;
	EXPECT_EQ(nullptr, shelf.SaveLocation(&stream));
	EXPECT_EQ(nullptr, stream);

	ASSERT_EQ(B_OK, shelf.SetSaveLocation(&io));
	ASSERT_EQ(B_OK, shelf.AddReplicant(probe_archive(), BPoint(0, 0)));
	EXPECT_GT(io.BufferLength(), 0u);
	EXPECT_EQ(nullptr, shelf.SaveLocation(&stream));
	EXPECT_EQ(&io, stream);

	char dir[] = "/tmp/kesto-shelf-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(dir));
	const std::string path = std::string(dir) + "/Shelf";
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path(path.c_str(), &ref));
	ASSERT_EQ(B_OK, shelf.SetSaveLocation(&ref));
	ASSERT_EQ(B_OK, shelf.Save());
	entry_ref* saved = shelf.SaveLocation(&stream);
	ASSERT_NE(nullptr, saved);
	EXPECT_EQ(nullptr, stream);
	EXPECT_STREQ("Shelf", saved->name);
	unlink(path.c_str());
	rmdir(dir);
}

} // namespace
