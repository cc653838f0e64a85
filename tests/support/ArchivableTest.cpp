// Instantiating objects from archives by class name.
#include <Archivable.h>
#include <Bitmap.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <errno.h>

// Archivable classes of the program, exported as a program's would be.
class ArchiveProbe : public BArchivable {
public:
	explicit ArchiveProbe(BMessage* from) : BArchivable(from), fValue(from->FindInt32("value")) {}
	static BArchivable* Instantiate(BMessage* from);
	int32 fValue;
};

BArchivable* ArchiveProbe::Instantiate(BMessage* from)
{
	if (!validate_instantiation(from, "ArchiveProbe"))
		return NULL;
	return new ArchiveProbe(from);
}

namespace kesto_test {

class NestedProbe : public BArchivable {
public:
	static BArchivable* Instantiate(BMessage* from);
};

BArchivable* NestedProbe::Instantiate(BMessage* from)
{
	return validate_instantiation(from, "kesto_test::NestedProbe") ? new NestedProbe : NULL;
}

} // namespace kesto_test

namespace {

BMessage archive_of(std::initializer_list<const char*> classes, const char* addOn = NULL)
{
	BMessage archive(B_ARCHIVED_OBJECT);
	for (const char* name : classes)
		archive.AddString("class", name);
	if (addOn != NULL)
		archive.AddString("add_on", addOn);
	archive.AddInt32("value", 42);
	return archive;
}

TEST(Archivable, InstantiateObjectByClassName)
{
	BBitmap bitmap(BRect(0, 0, 3, 3), B_CMAP8);
	BMessage bitmapArchive;
	ASSERT_EQ(B_OK, bitmap.Archive(&bitmapArchive));

	struct Case {
		const char* what;
		BMessage archive;
		bool made;
		status_t error; // errno when nothing is made
	} cases[] = {
	    {"no class", archive_of({}), false, B_BAD_VALUE},
	    {"unknown class", archive_of({"NoSuchClass"}), false, B_NAME_NOT_FOUND},
	    {"not a class name", archive_of({"Archive Probe; rm"}), false, B_NAME_NOT_FOUND},
	    {"program class", archive_of({"ArchiveProbe"}), true, B_OK},
	    {"namespaced class", archive_of({"kesto_test::NestedProbe"}), true, B_OK},
	    {"unknown derived class, known base", archive_of({"LocalOnly", "ArchiveProbe"}), true,
	     B_OK},
	    // The application the archive names is nowhere to be found.
	    {"unknown class with an add-on", archive_of({"NoSuchClass"}, "application/x-vnd.none"),
	     false, B_LAUNCH_FAILED_APP_NOT_FOUND},
	    {"the layer's own class", bitmapArchive, true, B_OK},
	};
	for (Case& c : cases) {
		SCOPED_TRACE(c.what);
		image_id id = 123;
		errno = 0;
		BArchivable* object = instantiate_object(&c.archive, &id);
		EXPECT_EQ(c.made, object != NULL);
		if (object == NULL) {
			EXPECT_EQ(c.error, errno);
			EXPECT_EQ(B_BAD_VALUE, id);
		} else {
			EXPECT_GE(id, 0);
		}
		delete object;
	}

	BMessage probe = archive_of({"ArchiveProbe"});
	ArchiveProbe* made = dynamic_cast<ArchiveProbe*>(instantiate_object(&probe));
	ASSERT_NE(nullptr, made);
	EXPECT_EQ(42, made->fValue);
	delete made;
	errno = 0;
	EXPECT_EQ(nullptr, instantiate_object(NULL));
	EXPECT_EQ(B_BAD_VALUE, errno);
	EXPECT_EQ(nullptr, BArchivable::Instantiate(&probe));
}

TEST(Archivable, FindInstantiationFunc)
{
	EXPECT_EQ(&BBitmap::Instantiate, find_instantiation_func("BBitmap"));
	EXPECT_EQ(&ArchiveProbe::Instantiate, find_instantiation_func("ArchiveProbe"));
	EXPECT_EQ(&ArchiveProbe::Instantiate, find_instantiation_func("ArchiveProbe", "application/x"));
	BMessage archive = archive_of({"kesto_test::NestedProbe", "ArchiveProbe"});
	EXPECT_EQ(&kesto_test::NestedProbe::Instantiate, find_instantiation_func(&archive));
	for (const char* bad : {"", "::", "A::", "1A", "A:B", "Missing"}) {
		errno = 0;
		EXPECT_EQ(nullptr, find_instantiation_func(bad)) << bad;
		EXPECT_EQ(B_NAME_NOT_FOUND, errno) << bad;
	}
	errno = 0;
	EXPECT_EQ(nullptr, find_instantiation_func((const char*)NULL));
	EXPECT_EQ(B_BAD_VALUE, errno);
}

TEST(Archivable, ValidateInstantiation)
{
	BMessage archive = archive_of({"Derived", "Base"});
	struct {
		BMessage* archive;
		const char* name;
		bool valid;
		status_t error;
	} cases[] = {
	    {&archive, "Derived", true, 0},
	    {&archive, "Base", true, 0},
	    {&archive, "Other", false, B_MISMATCHED_VALUES},
	    {NULL, "Base", false, B_BAD_VALUE},
	};
	for (auto& c : cases) {
		errno = 0;
		EXPECT_EQ(c.valid, validate_instantiation(c.archive, c.name)) << c.name;
		EXPECT_EQ(c.error, errno) << c.name;
	}
}

} // namespace
