#include "UiTestEnvironment.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include <Application.h>
#include <Window.h>

#include "interface/private/WindowPrivate.h"

namespace {

std::string sRuntimeDir;
std::string sSettingsDir;

std::string make_temp_dir(const char* what)
{
	std::string pattern =
	    std::filesystem::temp_directory_path().string() + "/kesto-ui-" + what + "-XXXXXX";
	std::vector<char> buffer(pattern.begin(), pattern.end());
	buffer.push_back('\0');
	if (mkdtemp(buffer.data()) == nullptr)
		return std::string();
	return std::string(buffer.data());
}

} // namespace

UiTestEnvironment::UiTestEnvironment(const char* signature) : fSignature(signature) {}

void UiTestEnvironment::SetUp()
{
	sRuntimeDir = make_temp_dir("run");
	sSettingsDir = make_temp_dir("settings");
	ASSERT_FALSE(sRuntimeDir.empty());
	ASSERT_FALSE(sSettingsDir.empty());
	setenv("BEAPI_RUNTIME_DIR", sRuntimeDir.c_str(), 1);
	setenv("BEAPI_SETTINGS_DIR", sSettingsDir.c_str(), 1);
	// Pixels are read from the offscreen framebuffers, whatever display the
	// user happens to have.
	setenv("BEAPI_BACKEND", "headless", 1);
	unsetenv("DISPLAY");

	fApplication = new BApplication(fSignature.c_str());
	ASSERT_EQ(fApplication->InitCheck(), B_OK);
}

void UiTestEnvironment::TearDown()
{
	delete fApplication;
	fApplication = nullptr;
	remove_tree(sRuntimeDir);
	remove_tree(sSettingsDir);
}

const std::string& UiTestEnvironment::RuntimeDir()
{
	return sRuntimeDir;
}

const std::string& UiTestEnvironment::SettingsDir()
{
	return sSettingsDir;
}

rgb_color pixel_at(BWindow* window, int32 x, int32 y)
{
	rgb_color color = {0, 0, 0, 0};
	EXPECT_EQ(BPrivate::window_pixel(window, x, y, &color), B_OK) << "at " << x << ", " << y;
	return color;
}

std::string describe(rgb_color color)
{
	char text[64];
	snprintf(text, sizeof(text), "(%d, %d, %d, %d)", color.red, color.green, color.blue,
	         color.alpha);
	return text;
}

void remove_tree(const std::string& path)
{
	if (path.empty())
		return;
	std::error_code ignored;
	std::filesystem::remove_all(path, ignored);
}
