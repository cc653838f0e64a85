#include "AppTestEnvironment.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include <Application.h>

namespace kesto {

namespace {

std::string sRuntimeDir;
std::string sSettingsDir;

std::string make_temp_dir(const std::string& prefix, const char* what)
{
	std::string pattern = std::filesystem::temp_directory_path().string() + "/kesto-" + prefix +
	                      "-" + what + "-XXXXXX";
	std::vector<char> buffer(pattern.begin(), pattern.end());
	buffer.push_back('\0');
	if (mkdtemp(buffer.data()) == nullptr)
		return std::string();
	return std::string(buffer.data());
}

} // namespace

AppTestEnvironment::AppTestEnvironment(const char* signature, const char* prefix)
    : fSignature(signature), fPrefix(prefix)
{
}

void AppTestEnvironment::SetUp()
{
	sRuntimeDir = make_temp_dir(fPrefix, "run");
	sSettingsDir = make_temp_dir(fPrefix, "settings");
	ASSERT_FALSE(sRuntimeDir.empty());
	ASSERT_FALSE(sSettingsDir.empty());
	// Programs the test starts inherit these, so they and this binary share
	// a roster that no other test binary sees.
	setenv("BEAPI_RUNTIME_DIR", sRuntimeDir.c_str(), 1);
	setenv("BEAPI_SETTINGS_DIR", sSettingsDir.c_str(), 1);
	// Pixels are read from the offscreen framebuffers, whatever display the
	// user happens to have.
	setenv("BEAPI_BACKEND", "headless", 1);
	unsetenv("DISPLAY");

	fApplication = new BApplication(fSignature.c_str());
	ASSERT_EQ(fApplication->InitCheck(), B_OK);
}

void AppTestEnvironment::TearDown()
{
	delete fApplication;
	fApplication = nullptr;
	std::error_code ignored;
	if (!sRuntimeDir.empty())
		std::filesystem::remove_all(sRuntimeDir, ignored);
	if (!sSettingsDir.empty())
		std::filesystem::remove_all(sSettingsDir, ignored);
}

const std::string& AppTestEnvironment::RuntimeDir()
{
	return sRuntimeDir;
}

const std::string& AppTestEnvironment::SettingsDir()
{
	return sSettingsDir;
}

} // namespace kesto
