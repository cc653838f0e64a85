#ifndef KESTO_APP_TEST_ENVIRONMENT_H
#define KESTO_APP_TEST_ENVIRONMENT_H

#include <gtest/gtest.h>

#include <string>

class BApplication;

namespace kesto {

// One application object for a test binary, on the headless display, with
// runtime and settings directories of its own (kesto-<prefix>-run-XXXXXX and
// kesto-<prefix>-settings-XXXXXX under the temporary directory) so that
// binaries run side by side; what the binary starts inherits them and so
// meets only it. The directories go in TearDown().
class AppTestEnvironment : public ::testing::Environment {
public:
	AppTestEnvironment(const char* signature, const char* prefix);

	void SetUp() override;
	void TearDown() override;

	static const std::string& RuntimeDir();
	static const std::string& SettingsDir();

private:
	std::string fSignature;
	std::string fPrefix;
	BApplication* fApplication = nullptr;
};

} // namespace kesto

#endif // KESTO_APP_TEST_ENVIRONMENT_H
