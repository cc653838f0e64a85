// BNode and BNodeInfo: attributes kept as the file system's user extended
// attributes, with their types, and the storage classes' error codes.
#include <Bitmap.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <String.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include "StorageTestSupport.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

using storage_test::TempDir;

namespace {

// A file in a fresh folder, or a reason to skip: not every file system
// keeps user extended attributes.
class NodeTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fPath = fDir.File("node");
		storage_test::write_text(fPath, "contents");
		if (setxattr(fPath.c_str(), "user.kesto-probe", "1", 1, 0) != 0) {
			GTEST_SKIP() << fDir.Path()
			             << " keeps no user extended attributes: " << strerror(errno);
		}
		removexattr(fPath.c_str(), "user.kesto-probe");
	}

	std::set<std::string> Names(BNode& node)
	{
		std::set<std::string> names;
		char name[B_ATTR_NAME_LENGTH];
		EXPECT_EQ(B_OK, node.RewindAttrs());
		while (node.GetNextAttrName(name) == B_OK)
			names.insert(name);
		return names;
	}

	TempDir fDir;
	std::string fPath;
};

TEST_F(NodeTest, AttributesKeepTheirTypeAndBytes)
{
	BNode node(fPath.c_str());
	ASSERT_EQ(B_OK, node.InitCheck());
	struct {
		const char* name;
		type_code type;
		std::string bytes;
	} cases[] = {
	    {"BEOS:TYPE", B_MIME_STRING_TYPE, std::string("text/plain", 11)},
	    {"count", B_INT32_TYPE, std::string("\x2a\0\0\0", 4)},
	    {"empty", B_RAW_TYPE, ""},
	    {"with space and : colon", 'abcd', "x"},
	};
	for (auto& c : cases) {
		EXPECT_EQ((ssize_t)c.bytes.size(),
		          node.WriteAttr(c.name, c.type, 0, c.bytes.data(), c.bytes.size()))
		    << c.name;
	}
	// Another node on the same file sees them: they are the file's.
	BNode other(fPath.c_str());
	for (auto& c : cases) {
		attr_info info;
		ASSERT_EQ(B_OK, other.GetAttrInfo(c.name, &info)) << c.name;
		EXPECT_EQ(c.type, info.type) << c.name;
		EXPECT_EQ((off_t)c.bytes.size(), info.size) << c.name;
		char buffer[64] = {};
		EXPECT_EQ((ssize_t)c.bytes.size(), other.ReadAttr(c.name, 0, 0, buffer, sizeof(buffer)))
		    << c.name;
		EXPECT_EQ(c.bytes, std::string(buffer, c.bytes.size())) << c.name;
	}
	EXPECT_EQ((std::set<std::string>{"BEOS:TYPE", "count", "empty", "with space and : colon"}),
	          Names(other));

	// Offsets read and write inside the value; a read past its end gets 0.
	char two[2];
	EXPECT_EQ(2, other.ReadAttr("BEOS:TYPE", 0, 5, two, 2));
	EXPECT_EQ("pl", std::string(two, 2));
	EXPECT_EQ(0, other.ReadAttr("BEOS:TYPE", 0, 40, two, 2));
	EXPECT_EQ(1, node.WriteAttr("empty", B_RAW_TYPE, 3, "z", 1));
	char four[4];
	ASSERT_EQ(4, node.ReadAttr("empty", 0, 0, four, 4));
	EXPECT_EQ(std::string("\0\0\0z", 4), std::string(four, 4));

	// One written by another program has no type of ours: raw.
	ASSERT_EQ(0, setxattr(fPath.c_str(), "user.foreign", "abc", 3, 0));
	attr_info info;
	ASSERT_EQ(B_OK, node.GetAttrInfo("foreign", &info));
	EXPECT_EQ((uint32)B_RAW_TYPE, info.type);
}

TEST_F(NodeTest, RemoveRenameAndWalkTheNames)
{
	BNode node(fPath.c_str());
	ASSERT_EQ(3, node.WriteAttr("one", B_STRING_TYPE, 0, "v1", 3));
	ASSERT_EQ(3, node.WriteAttr("two", B_INT16_TYPE, 0, "v2", 3));
	EXPECT_EQ((std::set<std::string>{"one", "two"}), Names(node));

	EXPECT_EQ(B_OK, node.RenameAttr("one", "three"));
	attr_info info;
	ASSERT_EQ(B_OK, node.GetAttrInfo("three", &info));
	EXPECT_EQ((uint32)B_STRING_TYPE, info.type);
	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.GetAttrInfo("one", &info));
	EXPECT_EQ(B_FILE_EXISTS, node.RenameAttr("three", "two"));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.RenameAttr("missing", "four"));
	EXPECT_EQ(B_OK, node.RemoveAttr("two"));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.RemoveAttr("two"));
	EXPECT_EQ((std::set<std::string>{"three"}), Names(node));
	// Once the walk is over it stays over until rewound.
	char name[B_ATTR_NAME_LENGTH];
	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.GetNextAttrName(name));
	EXPECT_EQ(B_BAD_VALUE, node.GetNextAttrName(NULL));

	BString text("a string");
	EXPECT_EQ(B_OK, node.WriteAttrString("text", &text));
	BString back;
	EXPECT_EQ(B_OK, node.ReadAttrString("text", &back));
	EXPECT_EQ(text, back);
	EXPECT_EQ(B_ENTRY_NOT_FOUND, node.ReadAttrString("missing", &back));
}

TEST_F(NodeTest, BadNamesAndUninitialisedNodesGiveTheirErrors)
{
	BNode node(fPath.c_str());
	char buffer[8];
	attr_info info;
	const std::string longName(250, 'n');
	struct {
		const char* name;
		status_t error;
	} names[] = {
	    {NULL, B_BAD_VALUE},
	    {"", B_BAD_VALUE},
	    {longName.c_str(), B_NAME_TOO_LONG},
	    {"be-type:x", B_NOT_ALLOWED},
	};
	for (auto& c : names) {
		EXPECT_EQ(c.error, node.WriteAttr(c.name, B_RAW_TYPE, 0, "x", 1));
		EXPECT_EQ(c.error, node.ReadAttr(c.name, B_RAW_TYPE, 0, buffer, 1));
		EXPECT_EQ(c.error, node.GetAttrInfo(c.name, &info));
		EXPECT_EQ(c.error, node.RemoveAttr(c.name));
	}
	EXPECT_EQ(B_BAD_VALUE, node.WriteAttr("x", B_RAW_TYPE, -1, "x", 1));
	EXPECT_EQ(B_BAD_VALUE, node.GetAttrInfo("x", NULL));

	BNode none;
	EXPECT_EQ(B_NO_INIT, none.InitCheck());
	EXPECT_EQ(B_FILE_ERROR, none.WriteAttr("x", B_RAW_TYPE, 0, "x", 1));
	EXPECT_EQ(B_FILE_ERROR, none.ReadAttr("x", B_RAW_TYPE, 0, buffer, 1));
	EXPECT_EQ(B_FILE_ERROR, none.GetAttrInfo("x", &info));
	EXPECT_EQ(B_FILE_ERROR, none.RemoveAttr("x"));
	EXPECT_EQ(B_FILE_ERROR, none.RenameAttr("x", "y"));
	EXPECT_EQ(B_FILE_ERROR, none.GetNextAttrName(buffer));
	EXPECT_EQ(B_FILE_ERROR, none.RewindAttrs());
	EXPECT_EQ(B_FILE_ERROR, none.Sync());
	EXPECT_EQ(B_FILE_ERROR, none.Dup());
	EXPECT_EQ(B_NO_INIT, none.Lock());
	BNode missing(fDir.File("missing").c_str());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, missing.InitCheck());
	EXPECT_EQ(B_FILE_ERROR, missing.ReadAttr("x", B_RAW_TYPE, 0, buffer, 1));
}

TEST(NodeAttributes, AFileSystemWithoutThemSaysSo)
{
	// procfs keeps no user extended attributes.
	BNode node("/proc/self/status");
	ASSERT_EQ(B_OK, node.InitCheck());
	EXPECT_EQ(B_UNSUPPORTED, node.WriteAttr("x", B_STRING_TYPE, 0, "v", 2));
	attr_info info;
	EXPECT_NE(B_OK, node.GetAttrInfo("x", &info));
	BNodeInfo nodeInfo(&node);
	EXPECT_EQ(B_UNSUPPORTED, nodeInfo.SetType("text/plain"));
}

TEST_F(NodeTest, LockSyncAndDup)
{
	BNode node(fPath.c_str());
	BNode other(fPath.c_str());
	EXPECT_EQ(B_BAD_VALUE, node.Unlock());
	EXPECT_EQ(B_OK, node.Lock());
	EXPECT_EQ(B_BUSY, node.Lock());
	EXPECT_EQ(B_BUSY, other.Lock());
	EXPECT_EQ(B_OK, node.Unlock());
	EXPECT_EQ(B_OK, other.Lock());
	other.Unset();
	EXPECT_EQ(B_OK, node.Lock());
	EXPECT_EQ(B_OK, node.Sync());

	const int fd = node.Dup();
	ASSERT_GE(fd, 0);
	char buffer[8];
	EXPECT_EQ(8, pread(fd, buffer, 8, 0));
	EXPECT_EQ("contents", std::string(buffer, 8));
	close(fd);
	EXPECT_EQ(B_OK, node.Sync());
}

TEST_F(NodeTest, NodeInfoKeepsTypeHintAndIconsInAttributes)
{
	BNode node(fPath.c_str());
	BNodeInfo info(&node);
	ASSERT_EQ(B_OK, info.SetType("text/x-kesto"));
	entry_ref hint;
	ASSERT_EQ(B_OK, get_ref_for_path(fPath.c_str(), &hint));
	ASSERT_EQ(B_OK, info.SetAppHint(&hint));
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	std::vector<uint8> pixels(256);
	for (size_t i = 0; i < pixels.size(); i++)
		pixels[i] = (uint8)(i % 3 == 0 ? B_TRANSPARENT_MAGIC_CMAP8 : i);
	mini.SetBits(pixels.data(), 256, 0, B_CMAP8);
	ASSERT_EQ(B_OK, info.SetIcon(&mini, B_MINI_ICON));

	struct {
		const char* attribute;
		type_code type;
		off_t size;
	} cases[] = {
	    {"BEOS:TYPE", B_MIME_STRING_TYPE, 13},
	    {"BEOS:PPATH", B_MIME_STRING_TYPE, (off_t)fPath.size() + 1},
	    {"BEOS:M:STD_ICON", 'MICN', 256},
	};
	for (auto& c : cases) {
		attr_info attr;
		ASSERT_EQ(B_OK, node.GetAttrInfo(c.attribute, &attr)) << c.attribute;
		EXPECT_EQ(c.type, attr.type) << c.attribute;
		EXPECT_EQ(c.size, attr.size) << c.attribute;
	}
	char type[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(B_OK, info.GetType(type));
	EXPECT_STREQ("text/x-kesto", type);
	entry_ref back;
	ASSERT_EQ(B_OK, info.GetAppHint(&back));
	EXPECT_EQ(hint, back);

	// Into a 32-bit bitmap the icon comes converted, transparency kept.
	BBitmap rgb(BRect(0, 0, 15, 15), B_RGB32);
	ASSERT_EQ(B_OK, info.GetIcon(&rgb, B_MINI_ICON));
	const color_map* colors = system_colors();
	for (int32 i = 0; i < 256; i++) {
		const uint8* p = (const uint8*)rgb.Bits() + (i / 16) * rgb.BytesPerRow() + (i % 16) * 4;
		const rgb_color want = pixels[i] == B_TRANSPARENT_MAGIC_CMAP8
		                           ? B_TRANSPARENT_32_BIT
		                           : colors->color_list[pixels[i]];
		EXPECT_EQ(want.red, p[2]) << i;
		EXPECT_EQ(want.green, p[1]) << i;
		EXPECT_EQ(want.blue, p[0]) << i;
	}
	BBitmap cmap(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(B_OK, info.GetIcon(&cmap, B_MINI_ICON));
	EXPECT_EQ(0, memcmp(cmap.Bits(), pixels.data(), 256));
	BBitmap wrongSize(BRect(0, 0, 31, 31), B_RGB32);
	EXPECT_EQ(B_BAD_VALUE, info.GetIcon(&wrongSize, B_MINI_ICON));
	BBitmap wrongSpace(BRect(0, 0, 15, 15), B_GRAY8);
	EXPECT_EQ(B_BAD_VALUE, info.GetIcon(&wrongSpace, B_MINI_ICON));

	ASSERT_EQ(B_OK, info.SetType(NULL));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, info.GetType(type));
}

TEST(StorageErrors, UninitialisedAndFailedObjectsAnswerAsThePlatform)
{
	BFile file;
	EXPECT_EQ(B_FILE_ERROR, file.Position());
	EXPECT_EQ(B_FILE_ERROR, file.Seek(0, SEEK_SET));
	BFile missing("/no/such/dir/file", B_READ_ONLY);
	EXPECT_EQ(B_FILE_ERROR, missing.Position());
	EXPECT_EQ(B_FILE_ERROR, missing.Seek(10, SEEK_CUR));

	BPath path;
	EXPECT_EQ(B_BAD_VALUE, path.Append("leaf"));
	struct {
		const char* path;
		const char* leaf;
	} leaves[] = {{"/", ""}, {"/boot", "boot"}, {"/a/b/c", "c"}, {"/a/b/", "b"}};
	for (auto& c : leaves) {
		BPath p(c.path);
		ASSERT_EQ(B_OK, p.InitCheck()) << c.path;
		EXPECT_STREQ(c.leaf, p.Leaf()) << c.path;
	}
	EXPECT_EQ(NULL, path.Leaf());

	BEntry entry;
	EXPECT_EQ(B_NO_INIT, entry.Remove());
	EXPECT_NE(B_OK, entry.SetTo("/no/such/dir/file"));
	EXPECT_EQ(B_NO_INIT, entry.Remove());
}

} // namespace
