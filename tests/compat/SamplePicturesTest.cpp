// The sample programs as a user sees them: each runs on the headless display,
// which writes its window's picture, and on a real X server, whose picture
// of the same window must be the same, pixel for pixel.

#include <SupportDefs.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "FindProgram.h"
#include "RgbImage.h"
#include "XvfbSession.h"

using kesto::ChildProcess;
using kesto::read_png;
using kesto::read_xwd;
using kesto::XvfbSession;
using Picture = kesto::RgbImage;

namespace {

// Polls until get() gives a picture, and the same one twice in a row (the
// window has drawn everything), or the deadline passes.
template <typename Get> bool settled_picture(Get get, Picture* picture)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	Picture previous;
	bool havePrevious = false;
	while (std::chrono::steady_clock::now() < deadline) {
		Picture now;
		if (get(&now)) {
			if (havePrevious && now == previous) {
				*picture = now;
				return true;
			}
			previous = now;
			havePrevious = true;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(150));
	}
	return false;
}

struct Spot {
	int x;
	int y;
	uint32 rgb;
};

struct SampleCase {
	const char* program;
	const char* title;
	int width;
	int height;
	std::vector<Spot> spots;
};

class SamplePicturesTest : public ::testing::TestWithParam<SampleCase> {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/kesto-samples-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(pattern));
		fRoot = pattern;
	}
	void TearDown() override
	{
		std::error_code ignored;
		std::filesystem::remove_all(fRoot, ignored);
	}

	// Fresh runtime and settings folders for one run of the program.
	std::vector<std::string> Environment(const std::string& name)
	{
		std::string runtime = fRoot + "/" + name + "-runtime";
		std::string settings = fRoot + "/" + name + "-settings";
		std::filesystem::create_directories(runtime);
		std::filesystem::create_directories(settings);
		std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
		return {"BEAPI_RUNTIME_DIR=" + runtime, "BEAPI_SETTINGS_DIR=" + settings};
	}

	std::string fRoot;
};

std::string file_name_for(const char* title)
{
	std::string name;
	for (const char* c = title; *c != '\0'; c++)
		name += isalnum((unsigned char)*c) || *c == '-' || *c == '_' ? *c : '_';
	return name;
}

TEST_P(SamplePicturesTest, HeadlessPictureShowsItAndTheXServerShowsTheSame)
{
	const SampleCase& c = GetParam();
	std::string pictures = fRoot + "/pictures";
	std::filesystem::create_directories(pictures);
	std::vector<std::string> env = Environment("headless");
	env.insert(env.end(),
	           {"BEAPI_BACKEND=headless", "DISPLAY=", "BEAPI_HEADLESS_PNG_DIR=" + pictures});
	ChildProcess headless;
	std::string error;
	ASSERT_TRUE(headless.Start(c.program, {}, env, &error)) << error;
	std::string png = pictures + "/" + file_name_for(c.title) + ".png";
	Picture expected;
	ASSERT_TRUE(settled_picture(
	    [&](Picture* p) { return access(png.c_str(), R_OK) == 0 && read_png(png, p); }, &expected))
	    << "no picture from " << c.program << ": " << headless.Output();
	headless.Stop();
	ASSERT_EQ(c.width, expected.width);
	ASSERT_EQ(c.height, expected.height);
	for (const Spot& spot : c.spots) {
		char text[16];
		snprintf(text, sizeof(text), "%06x", expected.At(spot.x, spot.y));
		char want[16];
		snprintf(want, sizeof(want), "%06x", spot.rgb);
		EXPECT_STREQ(want, text) << "at (" << spot.x << "," << spot.y << ")";
	}

	std::string missing = XvfbSession::Unavailable();
	if (missing.empty() && kesto::find_program("xwd").empty())
		missing = "xwd is not installed";
	if (!missing.empty())
		GTEST_SKIP() << "headless picture checked; no X server: " << missing;
	XvfbSession session;
	ASSERT_TRUE(session.Start(&error)) << error;
	env = Environment("x11");
	env.push_back("DISPLAY=" + session.Display());
	env.push_back("BEAPI_BACKEND=");
	ChildProcess x11;
	ASSERT_TRUE(x11.Start(c.program, {}, env, &error)) << error;
	unsigned long window = session.FindWindow(c.title);
	ASSERT_NE(0u, window) << x11.Output();
	std::string xwd = fRoot + "/window.xwd";
	Picture shown;
	bool same = settled_picture(
	    [&](Picture* p) {
		    std::string ignored;
		    return session.Run({"xwd", "-silent", "-id", std::to_string(window), "-out", xwd},
		                       &ignored) == 0 &&
		           read_xwd(xwd, p) && *p == expected;
	    },
	    &shown);
	if (!same && read_xwd(xwd, &shown)) {
		size_t differing = 0;
		for (size_t i = 0; i < shown.rgb.size() && i < expected.rgb.size(); i++)
			differing += shown.rgb[i] != expected.rgb[i];
		ADD_FAILURE() << "the X picture (" << shown.width << "x" << shown.height << ") differs in "
		              << differing << " bytes";
	}
	EXPECT_TRUE(same);
	x11.Stop();
	session.Stop();
}

const uint32 kPanel = 0xd8d8d8;

INSTANTIATE_TEST_SUITE_P(Samples, SamplePicturesTest,
                         ::testing::Values(SampleCase{"compat_DrawingPieces",
                                                      "Drawing Pieces",
                                                      260,
                                                      200,
                                                      {{2, 2, kPanel},
                                                       {45, 30, 0x283cc8},
                                                       {10, 30, 0x000000},
                                                       {110, 35, 0xc82828},
                                                       {200, 100, 0x1e963c},
                                                       {60, 165, kPanel},
                                                       {173, 162, 0xf0c828}}},
                                           SampleCase{"compat_Controls",
                                                      "Controls",
                                                      300,
                                                      280,
                                                      {{2, 2, kPanel},
                                                       {100, 155, 0x3296ff},
                                                       {60, 93, 0x508cdc},
                                                       {177, 37, 0x606060},
                                                       {177, 57, 0xffffff}}},
                                           SampleCase{"compat_TextEditing",
                                                      "Text Editing",
                                                      320,
                                                      240,
                                                      {{2, 2, kPanel},
                                                       {50, 10, 0xb8b8b8},
                                                       {51, 11, 0x606060},
                                                       {52, 12, 0xffffff},
                                                       {63, 46, 0xb41e1e},
                                                       {200, 150, 0xffffff},
                                                       {300, 100, 0xb8b8b8}}}),
                         [](const ::testing::TestParamInfo<SampleCase>& info) {
	                         std::string name = info.param.program;
	                         return name.substr(name.find('_') + 1);
                         });

} // namespace
