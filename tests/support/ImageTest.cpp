// Add-on images: programs and libraries loaded by path, their symbols, and the
// team's list of images.
#include <image.h>

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

std::string probe_path()
{
	return kesto::binary_path("image_probe");
}

TEST(Image, ProgramBuiltWithTheLayerLoadsAsAnAddOn)
{
	image_id image = load_add_on(probe_path().c_str());
	ASSERT_GE(image, 0) << "error 0x" << std::hex << image;

	void* function = NULL;
	ASSERT_EQ(B_OK, get_image_symbol(image, "image_probe_answer", B_SYMBOL_TYPE_TEXT, &function));
	EXPECT_EQ(43, reinterpret_cast<int32 (*)()>(function)());
	void* value = NULL;
	ASSERT_EQ(B_OK, get_image_symbol(image, "image_probe_value", B_SYMBOL_TYPE_DATA, &value));
	EXPECT_EQ(42, *static_cast<int32*>(value));
	EXPECT_EQ(B_OK, get_image_symbol(image, "image_probe_value", B_SYMBOL_TYPE_ANY, &value));
	// A symbol of the other class is not the one asked for.
	EXPECT_EQ(B_ENTRY_NOT_FOUND,
	          get_image_symbol(image, "image_probe_value", B_SYMBOL_TYPE_TEXT, &value));
	EXPECT_EQ(B_ENTRY_NOT_FOUND,
	          get_image_symbol(image, "no_such_symbol", B_SYMBOL_TYPE_ANY, &value));

	image_info info;
	ASSERT_EQ(B_OK, get_image_info(image, &info));
	EXPECT_EQ(image, info.id);
	EXPECT_EQ(B_ADD_ON_IMAGE, info.type);
	EXPECT_EQ(probe_path(), info.name);
	EXPECT_NE(nullptr, info.text);
	EXPECT_GT(info.text_size, 0);

	// The same file again is the same image, loaded twice.
	EXPECT_EQ(image, load_add_on(probe_path().c_str()));
	EXPECT_EQ(B_OK, unload_add_on(image));
	EXPECT_EQ(B_OK, get_image_symbol(image, "image_probe_answer", B_SYMBOL_TYPE_TEXT, &function));
	EXPECT_EQ(B_OK, unload_add_on(image));
	EXPECT_EQ(B_BAD_IMAGE_ID, unload_add_on(image));
	EXPECT_EQ(B_BAD_IMAGE_ID, get_image_info(image, &info));
}

TEST(Image, TheTeamListsItsProgramAndLibraries)
{
	int32 cookie = 0;
	image_info info;
	bool sawProgram = false;
	bool sawLayer = false;
	int32 count = 0;
	while (get_next_image_info(0, &cookie, &info) == B_OK) {
		count++;
		if (info.type == B_APP_IMAGE) {
			EXPECT_FALSE(sawProgram);
			sawProgram = true;
			EXPECT_NE(nullptr, strstr(info.name, "support_image_test"));
			// The program is an image like the others: its symbols are found.
			void* symbol = NULL;
			EXPECT_EQ(B_OK, get_image_symbol(info.id, "main", B_SYMBOL_TYPE_TEXT, &symbol));
		}
		// The layer's core, where the kernel kit's calls are.
		if (strstr(info.name, "libbe_core.so") != NULL) {
			sawLayer = true;
			EXPECT_EQ(B_LIBRARY_IMAGE, info.type);
			void* symbol = NULL;
			EXPECT_EQ(B_OK, get_image_symbol(info.id, "load_add_on", B_SYMBOL_TYPE_TEXT, &symbol));
			EXPECT_EQ(reinterpret_cast<void*>(&load_add_on), symbol);
		}
	}
	EXPECT_TRUE(sawProgram);
	EXPECT_TRUE(sawLayer);
	EXPECT_GT(count, 2);
	EXPECT_EQ(B_BAD_TEAM_ID, get_next_image_info(getpid() + 100000, &cookie, &info));
	cookie = -1;
	EXPECT_EQ(B_BAD_VALUE, get_next_image_info(0, &cookie, &info));
}

TEST(Image, WhatCannotBeLoadedIsRefused)
{
	char dir[] = "/tmp/kesto-image-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(dir));
	std::string text = std::string(dir) + "/text";
	int fd = open(text.c_str(), O_WRONLY | O_CREAT, 0644);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(5, write(fd, "hello", 5));
	close(fd);

	struct {
		const char* what;
		std::string path;
		status_t error;
	} cases[] = {
	    {"missing", std::string(dir) + "/missing", B_ENTRY_NOT_FOUND},
	    {"not an executable", text, B_NOT_AN_EXECUTABLE},
	    {"a folder", dir, B_NOT_AN_EXECUTABLE},
	};
	for (auto& c : cases)
		EXPECT_EQ(c.error, load_add_on(c.path.c_str())) << c.what;
	EXPECT_EQ(B_BAD_VALUE, load_add_on(NULL));
	EXPECT_EQ(B_BAD_IMAGE_ID, unload_add_on(12345));
	void* symbol;
	EXPECT_EQ(B_BAD_IMAGE_ID, get_image_symbol(12345, "main", B_SYMBOL_TYPE_ANY, &symbol));
	unlink(text.c_str());
	rmdir(dir);
}

} // namespace
