#ifndef KESTO_TEST_ENV_H
#define KESTO_TEST_ENV_H

// Helpers for tests that start real processes: a private runtime and settings
// directory, child processes with deadlines (ChildProcess.h), and waiting for
// an application to appear in the roster.

#include <Messenger.h>
#include <OS.h>

#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ChildProcess.h"

namespace kesto {

// Removes a directory tree; quiet about what is already gone.
inline void remove_tree(const std::string& path)
{
	if (path.empty())
		return;
	nftw(
	    path.c_str(),
	    [](const char* file, const struct stat*, int, struct FTW*) { return remove(file); }, 16,
	    FTW_DEPTH | FTW_PHYS);
}

// A fresh BEAPI_RUNTIME_DIR and BEAPI_SETTINGS_DIR (temporary directories,
// mode 0700) set in this process's environment, so this process and every
// child it starts meet only each other. The previous values come back, and
// the directories go, when it is destroyed.
class TestEnv {
public:
	TestEnv()
	{
		fRuntimeDir = make_temp("kesto-run-");
		fSettingsDir = make_temp("kesto-settings-");
		save("BEAPI_RUNTIME_DIR", &fOldRuntime, &fHadRuntime);
		save("BEAPI_SETTINGS_DIR", &fOldSettings, &fHadSettings);
		setenv("BEAPI_RUNTIME_DIR", fRuntimeDir.c_str(), 1);
		setenv("BEAPI_SETTINGS_DIR", fSettingsDir.c_str(), 1);
	}

	~TestEnv()
	{
		restore("BEAPI_RUNTIME_DIR", fOldRuntime, fHadRuntime);
		restore("BEAPI_SETTINGS_DIR", fOldSettings, fHadSettings);
		if (getenv("KESTO_KEEP_TEST_DIRS") == NULL) {
			remove_tree(fRuntimeDir);
			remove_tree(fSettingsDir);
		}
	}

	TestEnv(const TestEnv&) = delete;
	TestEnv& operator=(const TestEnv&) = delete;

	const std::string& RuntimeDir() const { return fRuntimeDir; }
	const std::string& SettingsDir() const { return fSettingsDir; }

	// The same two settings as "NAME=value" strings, for a child's environment.
	std::vector<std::string> Environment() const
	{
		return {"BEAPI_RUNTIME_DIR=" + fRuntimeDir, "BEAPI_SETTINGS_DIR=" + fSettingsDir};
	}

private:
	static std::string make_temp(const char* prefix)
	{
		const char* tmp = getenv("TMPDIR");
		std::string pattern =
		    std::string(tmp != NULL && tmp[0] != '\0' ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
		std::vector<char> buffer(pattern.begin(), pattern.end());
		buffer.push_back('\0');
		if (mkdtemp(buffer.data()) == NULL) {
			fprintf(stderr, "TestEnv: cannot make %s: %s\n", pattern.c_str(), strerror(errno));
			abort();
		}
		chmod(buffer.data(), 0700);
		return buffer.data();
	}

	static void save(const char* name, std::string* value, bool* had)
	{
		const char* current = getenv(name);
		*had = current != NULL;
		if (current != NULL)
			*value = current;
	}

	static void restore(const char* name, const std::string& value, bool had)
	{
		if (had)
			setenv(name, value.c_str(), 1);
		else
			unsetenv(name);
	}

	std::string fRuntimeDir;
	std::string fSettingsDir;
	std::string fOldRuntime;
	std::string fOldSettings;
	bool fHadRuntime = false;
	bool fHadSettings = false;
};

// Polls the roster until an application with that signature runs (its
// messenger is valid), or timeout µs pass.
inline bool WaitForSignature(const char* signature, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	do {
		if (BMessenger(signature).IsValid())
			return true;
		snooze(10000);
	} while (system_time() < deadline);
	return false;
}

// Polls a condition until it holds or timeout µs pass.
template <typename Condition> bool WaitFor(Condition condition, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	do {
		if (condition())
			return true;
		snooze(5000);
	} while (system_time() < deadline);
	return condition();
}

} // namespace kesto

#endif // KESTO_TEST_ENV_H
