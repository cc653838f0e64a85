#ifndef KESTO_TEST_ENV_H
#define KESTO_TEST_ENV_H

// Helpers for tests that start real processes: a private runtime and settings
// directory, child processes with deadlines, and waiting for an application
// to appear in the roster. Header-only: include it and go.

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

extern char** environ;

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

// The path of an executable built into the build tree's bin/.
inline std::string binary_path(const std::string& name)
{
#ifdef KESTO_BUILD_DIR
	return std::string(KESTO_BUILD_DIR) + "/bin/" + name;
#else
	return name;
#endif
}

// A child process: started with arguments and extra environment, waited for
// with a deadline, killed with SIGKILL when the test is done with it (or
// when it is destroyed still running). Its standard output and error go to
// a file that Output() reads.
class ChildProcess {
public:
	ChildProcess() = default;
	~ChildProcess()
	{
		Kill();
		if (!fOutputPath.empty())
			unlink(fOutputPath.c_str());
	}

	ChildProcess(const ChildProcess&) = delete;
	ChildProcess& operator=(const ChildProcess&) = delete;

	// program: a path, or a name under the build tree's bin/. extraEnv:
	// "NAME=value" strings added to (or replacing in) this process's
	// environment. False when it could not be started.
	bool Start(const std::string& program, const std::vector<std::string>& arguments = {},
	           const std::vector<std::string>& extraEnv = {})
	{
		if (fPid > 0)
			return false;
		std::string path = program.find('/') == std::string::npos ? binary_path(program) : program;

		std::vector<std::string> args;
		args.push_back(path);
		args.insert(args.end(), arguments.begin(), arguments.end());

		std::vector<std::string> env;
		for (char** item = environ; *item != NULL; item++) {
			std::string entry = *item;
			std::string name = entry.substr(0, entry.find('='));
			bool replaced = false;
			for (const std::string& extra : extraEnv)
				replaced = replaced || extra.substr(0, extra.find('=')) == name;
			if (!replaced)
				env.push_back(entry);
		}
		env.insert(env.end(), extraEnv.begin(), extraEnv.end());

		char outputTemplate[] = "/tmp/kesto-child-XXXXXX";
		int output = mkstemp(outputTemplate);
		if (output < 0)
			return false;
		fOutputPath = outputTemplate;

		std::vector<char*> argv;
		for (std::string& arg : args)
			argv.push_back(&arg[0]);
		argv.push_back(NULL);
		std::vector<char*> envp;
		for (std::string& entry : env)
			envp.push_back(&entry[0]);
		envp.push_back(NULL);

		pid_t pid = fork();
		if (pid < 0) {
			close(output);
			return false;
		}
		if (pid == 0) {
			dup2(output, STDOUT_FILENO);
			dup2(output, STDERR_FILENO);
			int null = open("/dev/null", O_RDONLY);
			if (null >= 0)
				dup2(null, STDIN_FILENO);
			execve(argv[0], argv.data(), envp.data());
			_exit(127);
		}
		close(output);
		fPid = pid;
		fExited = false;
		return true;
	}

	pid_t Pid() const { return fPid; }
	team_id Team() const { return (team_id)fPid; }

	// Waits up to timeout µs for the child to end. True when it did; its
	// exit status (or 128 + the signal that ended it) goes to *status.
	bool Wait(bigtime_t timeout, int* status = NULL)
	{
		if (fPid <= 0 && !fExited)
			return false;
		bigtime_t deadline = system_time() + timeout;
		while (!fExited) {
			if (Reap(false))
				break;
			if (system_time() >= deadline)
				return false;
			snooze(5000);
		}
		if (status != NULL)
			*status = fStatus;
		return true;
	}

	bool IsRunning()
	{
		if (fPid <= 0 || fExited)
			return false;
		return !Reap(false);
	}

	// SIGKILL, and the child is reaped.
	void Kill()
	{
		if (fPid > 0 && !fExited) {
			kill(fPid, SIGKILL);
			Reap(true);
		}
	}

	void Signal(int signal)
	{
		if (fPid > 0 && !fExited)
			kill(fPid, signal);
	}

	int ExitStatus() const { return fStatus; }

	// What the child wrote to standard output and error so far.
	std::string Output() const
	{
		std::string text;
		FILE* file = fopen(fOutputPath.c_str(), "r");
		if (file == NULL)
			return text;
		char buffer[4096];
		size_t got;
		while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
			text.append(buffer, got);
		fclose(file);
		return text;
	}

private:
	bool Reap(bool block)
	{
		int raw;
		pid_t done;
		do {
			done = waitpid(fPid, &raw, block ? 0 : WNOHANG);
		} while (done < 0 && errno == EINTR);
		if (done != fPid)
			return false;
		fExited = true;
		if (WIFEXITED(raw))
			fStatus = WEXITSTATUS(raw);
		else if (WIFSIGNALED(raw))
			fStatus = 128 + WTERMSIG(raw);
		return true;
	}

	pid_t fPid = -1;
	bool fExited = false;
	int fStatus = -1;
	std::string fOutputPath;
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
