// The face files kept between runs: found again by a later program, and not
// used once fontconfig's state changes, once the file is gone, or when the
// cache itself is damaged.

#include "interface/private/FontFileCache.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

using BPrivate::FontFileCache;

namespace {

const std::string kKey = "Nimbus Sans\nRegular";

class FontFileCacheTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fFace = fEnv.SettingsDir() + "/face.otf";
		std::ofstream(fFace) << "not really a face";
	}
	void TearDown() override { unsetenv("FONTCONFIG_PATH"); }

	std::string CachePath() const { return fEnv.RuntimeDir() + "/font-files"; }

	kesto::TestEnv fEnv;
	std::string fFace;
};

TEST_F(FontFileCacheTest, ALaterProgramFindsWhatAnEarlierOneStored)
{
	FontFileCache().Store(kKey, fFace);
	std::string found;
	EXPECT_TRUE(FontFileCache().Find(kKey, &found));
	EXPECT_EQ(found, fFace);
	EXPECT_FALSE(FontFileCache().Find("Nimbus Sans\nBold", &found));
}

TEST_F(FontFileCacheTest, IsNotUsedOnceFontconfigsStateChanges)
{
	FontFileCache().Store(kKey, fFace);
	setenv("FONTCONFIG_PATH", fEnv.SettingsDir().c_str(), 1);
	std::string found;
	EXPECT_FALSE(FontFileCache().Find(kKey, &found));
}

TEST_F(FontFileCacheTest, AFileThatIsGoneIsNotAnswered)
{
	FontFileCache().Store(kKey, fFace);
	unlink(fFace.c_str());
	std::string found;
	EXPECT_FALSE(FontFileCache().Find(kKey, &found));
}

TEST_F(FontFileCacheTest, ADamagedCacheIsIgnoredAndReplaced)
{
	for (const char* damage :
	     {"", "garbage\n", "kesto-font-files 1\nother state\nA\tB\t/x\n", "kesto-font-files 1"}) {
		std::ofstream(CachePath(), std::ios::trunc) << damage;
		std::string found;
		EXPECT_FALSE(FontFileCache().Find(kKey, &found)) << damage;
		FontFileCache().Store(kKey, fFace);
		EXPECT_TRUE(FontFileCache().Find(kKey, &found)) << damage;
	}
}

TEST_F(FontFileCacheTest, ASymlinkInPlaceOfTheCacheIsNotFollowed)
{
	std::string elsewhere = fEnv.SettingsDir() + "/elsewhere";
	std::ofstream(elsewhere) << "kept";
	ASSERT_EQ(symlink(elsewhere.c_str(), CachePath().c_str()), 0);
	std::string found;
	EXPECT_FALSE(FontFileCache().Find(kKey, &found));
	FontFileCache().Store(kKey, fFace);
	std::ifstream in(elsewhere);
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(text, "kept");
}

} // namespace
