// BBitmap: construction, copying, archiving and unarchiving, damaged
// archives; the system colour map.

#include <Bitmap.h>
#include <GraphicsDefs.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <vector>

namespace {

// Checks BBitmap's layout, copying, archiving and pixel conversion, and the system colour map that
// the conversion relies on. The tests compare whole buffers byte by byte, after filling them with
// patterns that would show shifted or missing bytes. Damaged archives are made by changing one
// thing in a known good one, so each rejection has a single cause. An invalid bitmap is reported
// through InitCheck() and IsValid(), while Instantiate() returns NULL for it.
std::vector<uint8> bytes_of(const BBitmap& bitmap)
{
	return std::vector<uint8>((const uint8*)bitmap.Bits(),
	                          (const uint8*)bitmap.Bits() + bitmap.BitsLength());
}

// Builds an archive that unarchives without error, with the fields BBitmap::Archive() writes. The
// data is 16 rows of 16 bytes, and its values run from 0 to 255. The damage cases depend on its
// being valid before they change it.
BMessage good_archive()
{
	BMessage archive;
	archive.AddString("class", "BBitmap");
	archive.AddRect("_frame", BRect(0, 0, 15, 15));
	archive.AddInt32("_cspace", B_CMAP8);
	archive.AddInt32("_bmflags", 1);
	archive.AddInt32("_rowbytes", 16);
	std::vector<uint8> data(256);
	for (int i = 0; i < 256; i++)
		data[i] = (uint8)i;
	archive.AddData("_data", B_RAW_TYPE, data.data(), data.size());
	return archive;
}

} // namespace

TEST(BitmapShape, RowsArePaddedToFourBytesPerColourSpace)
{
	struct Case {
		color_space space;
		BRect bounds;
		int32 bytesPerRow;
	};
	// Widths are right - left + 1. At one byte a pixel, 15 pixels pad to 16 and 17 to 20; three
	// B_RGB16 pixels take 6 bytes and pad to 8; 41 B_GRAY1 pixels need 6 bytes and also pad to 8.
	const Case cases[] = {
	    {B_CMAP8, BRect(0, 0, 15, 15), 16}, {B_CMAP8, BRect(0, 0, 14, 3), 16},
	    {B_CMAP8, BRect(0, 0, 16, 0), 20},  {B_RGB32, BRect(0, 0, 15, 15), 64},
	    {B_RGBA32, BRect(0, 0, 2, 1), 12},  {B_RGB16, BRect(0, 0, 2, 1), 8},
	    {B_GRAY1, BRect(0, 0, 40, 1), 8},
	};
	for (const Case& c : cases) {
		BBitmap bitmap(c.bounds, c.space);
		ASSERT_EQ(bitmap.InitCheck(), B_OK);
		EXPECT_EQ(bitmap.BytesPerRow(), c.bytesPerRow);
		// IntegerHeight() is bottom - top, one less than the number of rows: 0 to 3 gives 3, so
		// four rows of 16 are 64 bytes.
		EXPECT_EQ(bitmap.BitsLength(), c.bytesPerRow * (c.bounds.IntegerHeight() + 1));
		EXPECT_EQ(bitmap.Bounds(), c.bounds);
		EXPECT_EQ(bitmap.ColorSpace(), c.space);
	}
}

TEST(BitmapShape, BadBoundsSpacesAndViewsGiveInvalidBitmaps)
{
	// A right edge of -1 with a left edge of 0 is a width of zero pixels.
	EXPECT_EQ(BBitmap(BRect(0, 0, -1, 5), B_CMAP8).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BBitmap(BRect(0, 0, 1e9, 5), B_CMAP8).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BBitmap(BRect(0, 0, 15, 15), (color_space)0x7777).InitCheck(), B_BAD_VALUE);
	// The caller gives the row length here. 16 pixels need 16 bytes, so 8 is refused, while the
	// larger 32 below is accepted and kept as it is.
	EXPECT_EQ(BBitmap(BRect(0, 0, 15, 15), (uint32)0, B_CMAP8, 8).InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(BBitmap(BRect(0, 0, 15, 15), (uint32)0, B_CMAP8, 32).BytesPerRow(), 32);
	// Views draw into 32-bit and B_CMAP8 bitmaps only.
	BBitmap views(BRect(0, 0, 15, 15), B_GRAY1, true);
	EXPECT_EQ(views.InitCheck(), B_BAD_VALUE);
	EXPECT_FALSE(views.IsValid());
	EXPECT_EQ(views.Bits(), nullptr);
}

TEST(BitmapCopy, TheCopyConstructorCopiesPixelsIntoItsOwnBuffer)
{
	BBitmap source(BRect(0, 0, 7, 3), B_RGB32);
	// The cast wraps at 256, so i = 37 gives 259 - 256 = 3. As 7 is odd, no value repeats within
	// the 128 bytes.
	for (int32 i = 0; i < source.BitsLength(); i++)
		((uint8*)source.Bits())[i] = (uint8)(i * 7);
	BBitmap copy(&source, false, true);
	ASSERT_TRUE(copy.IsValid());
	EXPECT_EQ(copy.Bounds(), source.Bounds());
	EXPECT_EQ(copy.ColorSpace(), B_RGB32);
	EXPECT_NE(copy.Bits(), source.Bits());
	EXPECT_EQ(bytes_of(copy), bytes_of(source));
	// The cast chooses the copying constructor, since a plain NULL would fit more than one.
	EXPECT_FALSE(BBitmap((const BBitmap*)NULL).IsValid());
}

TEST(BitmapArchive, ArchivesTheFieldsInTheirOrderAndComesBack)
{
	BBitmap bitmap(BRect(0, 0, 15, 15), B_CMAP8);
	for (int32 i = 0; i < bitmap.BitsLength(); i++)
		((uint8*)bitmap.Bits())[i] = (uint8)(255 - i);
	BMessage archive;
	ASSERT_EQ(bitmap.Archive(&archive), B_OK);
	char* name = NULL;
	type_code type;
	const char* expected[] = {"class", "_frame", "_cspace", "_bmflags", "_rowbytes", "_data"};
	const type_code types[] = {B_STRING_TYPE, B_RECT_TYPE,  B_INT32_TYPE,
	                           B_INT32_TYPE,  B_INT32_TYPE, B_RAW_TYPE};
	for (int32 i = 0; i < 6; i++) {
		// B_ANY_TYPE makes i count through all fields in the order they were added, so this checks
		// order as well as presence.
		ASSERT_EQ(archive.GetInfo(B_ANY_TYPE, i, &name, &type), B_OK);
		EXPECT_STREQ(name, expected[i]);
		EXPECT_EQ(type, types[i]);
	}
	// The same shape and size as the platform's 16x16 archives.
	EXPECT_EQ(archive.FlattenedSize(), 403);
	int32 flags = 0;
	EXPECT_EQ(archive.FindInt32("_bmflags", &flags), B_OK);
	EXPECT_EQ(flags, 1);

	BBitmap back(&archive);
	ASSERT_TRUE(back.IsValid());
	EXPECT_EQ(back.Bounds(), bitmap.Bounds());
	EXPECT_EQ(back.ColorSpace(), B_CMAP8);
	EXPECT_EQ(bytes_of(back), bytes_of(bitmap));

	// Instantiate() gives a new object that the caller owns; the cast pointer below only borrows
	// it.
	std::unique_ptr<BArchivable> object(BBitmap::Instantiate(&archive));
	ASSERT_NE(object, nullptr);
	BBitmap* instantiated = dynamic_cast<BBitmap*>(object.get());
	ASSERT_NE(instantiated, nullptr);
	EXPECT_EQ(bytes_of(*instantiated), bytes_of(bitmap));
}

TEST(BitmapArchive, DamagedArchivesGiveInvalidBitmaps)
{
	struct Case {
		const char* what;
		// A plain function pointer is enough because none of the lambdas captures anything.
		void (*damage)(BMessage*);
	};
	const Case cases[] = {
	    {"no frame", [](BMessage* m) { m->RemoveName("_frame"); }},
	    {"no colour space", [](BMessage* m) { m->RemoveName("_cspace"); }},
	    {"no data", [](BMessage* m) { m->RemoveName("_data"); }},
	    {"short data",
	     [](BMessage* m) {
		     // Removed first because AddData() under an existing name appends a second value, and
		     // the complete data would still be found as the first.
		     m->RemoveName("_data");
		     m->AddData("_data", B_RAW_TYPE, "abc", 3);
	     }},
	    {"unknown colour space", [](BMessage* m) { m->ReplaceInt32("_cspace", 0x1234); }},
	    {"rows too short", [](BMessage* m) { m->ReplaceInt32("_rowbytes", 8); }},
	    {"rows longer than the data", [](BMessage* m) { m->ReplaceInt32("_rowbytes", 64); }},
	    {"inverted frame", [](BMessage* m) { m->ReplaceRect("_frame", BRect(0, 0, -5, 15)); }},
	    {"huge frame", [](BMessage* m) { m->ReplaceRect("_frame", BRect(0, 0, 100000, 100000)); }},
	    {"data of another type",
	     [](BMessage* m) {
		     m->RemoveName("_data");
		     std::vector<uint8> data(256);
		     // The length is right at 256 bytes, so only the type code can cause the rejection.
		     m->AddData("_data", B_INT8_TYPE, data.data(), data.size());
	     }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// A new archive for each case keeps the damage from adding up. Of the row lengths, 8 is
		// below the 16 a row needs, and 64 * 16 rows = 1024 is more than the 256 bytes present.
		BMessage archive = good_archive();
		c.damage(&archive);
		BBitmap bitmap(&archive);
		EXPECT_NE(bitmap.InitCheck(), B_OK);
		EXPECT_FALSE(bitmap.IsValid());
		EXPECT_EQ(BBitmap::Instantiate(&archive), nullptr);
	}
	BBitmap none((BMessage*)NULL);
	EXPECT_EQ(none.InitCheck(), B_BAD_VALUE);
	// Another class's archive is not instantiated as a bitmap.
	BMessage other = good_archive();
	// The other fields stay good, so the class name alone decides.
	other.ReplaceString("class", "BView");
	EXPECT_EQ(BBitmap::Instantiate(&other), nullptr);
}

TEST(BitmapBits, SetBitsConvertsThroughTheColourMap)
{
	BBitmap cmap(BRect(0, 0, 3, 0), B_CMAP8);
	// Little-endian 32-bit pixels: blue, green, red, alpha.
	const uint8 pixels[16] = {0, 0, 0,   255, 255,  255,  255,  255,
	                          0, 0, 255, 255, 0x77, 0x74, 0x77, 0};
	cmap.SetBits(pixels, sizeof(pixels), 0, B_RGB32);
	const uint8* bits = (const uint8*)cmap.Bits();
	EXPECT_EQ(bits[0], 0);   // black
	// Index 255 has the same white in the map, but it stands for transparency, so opaque white has
	// to become 63.
	EXPECT_EQ(bits[1], 63);  // white
	EXPECT_EQ(bits[2], 42);  // red
	// The last pixel equals B_TRANSPARENT_32_BIT, alpha 0 included.
	EXPECT_EQ(bits[3], 255); // the transparent colour

	BBitmap rgb(BRect(0, 0, 1, 0), B_RGB32);
	const uint8 indexes[4] = {27, 255, 0, 0};
	// Only two of the four indexes are passed, one for each pixel of the bitmap.
	rgb.SetBits(indexes, 2, 0, B_CMAP8);
	const uint8* out = (const uint8*)rgb.Bits();
	EXPECT_EQ(out[0], 216);
	EXPECT_EQ(out[1], 216);
	EXPECT_EQ(out[2], 216);
	EXPECT_EQ(out[3], 255);
	// Index 255 comes out as the transparent colour with alpha 0, not as the white its map entry
	// holds.
	EXPECT_EQ(out[4], 0x77);
	EXPECT_EQ(out[7], 0);
}

TEST(SystemColors, TheMapHasThePlatformsColoursAndNearestIndexes)
{
	const color_map* map = system_colors();
	ASSERT_NE(map, nullptr);
	EXPECT_EQ(map, system_colors());
	struct Entry {
		int index;
		uint8 r, g, b;
	};
	const Entry entries[] = {{0, 0, 0, 0},        {27, 216, 216, 216}, {32, 0, 0, 255},
	                         {42, 255, 0, 0},     {63, 255, 255, 255}, {152, 230, 134, 0},
	                         {189, 255, 175, 19}, {229, 255, 227, 70}, {254, 255, 255, 203},
	                         {255, 255, 255, 255}};
	for (const Entry& e : entries) {
		SCOPED_TRACE(e.index);
		EXPECT_EQ(map->color_list[e.index].red, e.r);
		EXPECT_EQ(map->color_list[e.index].green, e.g);
		EXPECT_EQ(map->color_list[e.index].blue, e.b);
	}
	// Keeps the top five bits of each channel, with red highest: pure red is 31 << 10 = 31744, and
	// white is 32767, the last entry of index_map.
	auto rgb15 = [](int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); };
	EXPECT_EQ(map->index_map[rgb15(0, 0, 0)], 0);
	EXPECT_EQ(map->index_map[rgb15(255, 255, 255)], 63); // never the transparent 255
	// Every colour of the map comes back as itself or one within the
	// precision of a 15-bit colour.
	for (int i = 0; i < 255; i++) {
		const rgb_color c = map->color_list[i];
		// Goes from colour to 15-bit key to index and back. Dropping three bits loses up to 7 in a
		// channel, so the limit allows 8 in each: 3 * 8 * 8 = 192 as a squared distance.
		const rgb_color n = map->color_list[map->index_map[rgb15(c.red, c.green, c.blue)]];
		const int dr = c.red - n.red, dg = c.green - n.green, db = c.blue - n.blue;
		EXPECT_LE(dr * dr + dg * dg + db * db, 3 * 8 * 8) << i;
	}
	EXPECT_EQ(map->index_map[rgb15(255, 0, 0)], 42);
	EXPECT_EQ(map->index_map[rgb15(0, 0, 255)], 32);
	for (int i = 0; i < 32768; i++)
		ASSERT_NE(map->index_map[i], 255) << i;
	// Black and white invert to each other, and white is again 63 rather than 255.
	EXPECT_EQ(map->inversion_map[0], 63);
	EXPECT_EQ(map->inversion_map[63], 0);
	EXPECT_EQ(B_TRANSPARENT_MAGIC_CMAP8, 255);
	EXPECT_EQ(B_TRANSPARENT_32_BIT.red, 0x77);
	EXPECT_EQ(B_TRANSPARENT_32_BIT.green, 0x74);
	EXPECT_EQ(B_TRANSPARENT_32_BIT.blue, 0x77);
	EXPECT_EQ(B_TRANSPARENT_32_BIT.alpha, 0);
}
