#ifndef KESTO_CHILD_PROCESS_H
#define KESTO_CHILD_PROCESS_H

#include <stdint.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "FindProgram.h"

namespace kesto {

// The path of an executable built into the build tree's bin/.
std::string binary_path(const std::string& name);

// A program a test or a bench starts: a real process with this process's
// environment (and extra entries), its standard input /dev/null, its output
// kept in a file. It ends with this process however that ends, and when it
// is destroyed still running (SIGKILL).
class ChildProcess {
public:
	ChildProcess() = default;
	~ChildProcess();
	ChildProcess(const ChildProcess&) = delete;
	ChildProcess& operator=(const ChildProcess&) = delete;

	// Before Start: standard output and error are appended to path instead
	// of a temporary file of the process's own.
	void SetLogPath(const std::string& path) { fLogPath = path; }
	// Before Start: fd stays open in the child.
	void KeepDescriptor(int fd) { fKeepFd = fd; }
	// Before Start: the child does not end with this process (a server that
	// a watcher ends once this process is gone).
	void SetOutlivesParent(bool outlives) { fOutlivesParent = outlives; }

	// program: a path; a name is looked for in the build tree's bin/, then
	// in PATH. extraEnv: "NAME=value" entries added to, or replacing in, this
	// process's environment. False, with a reason, when it could not start.
	bool Start(const std::string& program, const std::vector<std::string>& arguments = {},
	           const std::vector<std::string>& extraEnv = {}, std::string* error = nullptr);

	pid_t Pid() const { return fPid; }
	int32_t Team() const { return (int32_t)fPid; }
	bool Started() const { return fPid > 0; }
	bool IsRunning();

	// Waits for the child to end; true when it did in time. Its exit status
	// (128 + the signal for one a signal ended) goes to *status.
	bool Wait(std::chrono::microseconds timeout, int* status = nullptr);
	bool Wait(int64_t timeoutMicroseconds, int* status = nullptr)
	{
		return Wait(std::chrono::microseconds(timeoutMicroseconds), status);
	}
	int ExitStatus() const { return fStatus; }
	bool Signalled() const { return fSignalled; }

	void Signal(int signal);
	// SIGKILL, and the child is reaped.
	void Kill();
	// SIGTERM, a few seconds' grace, then SIGKILL; always reaps.
	void Stop();
	// Lets go of the child without ending it: something else ends it.
	void Release();

	// What the child wrote to standard output and error so far.
	std::string Output() const;

private:
	bool Reap(bool block);

	std::string fLogPath;
	bool fOwnLog = false;
	int fKeepFd = -1;
	bool fOutlivesParent = false;
	pid_t fPid = -1;
	bool fExited = false;
	int fStatus = -1;
	bool fSignalled = false;
};

// Runs a program to its end and captures its standard output; standard error
// is appended to errorPath. extraEnv as for ChildProcess::Start. Returns the
// exit code, or -1 when it could not run or overran the timeout (it is then
// killed).
int run_command(const std::vector<std::string>& argv, std::string* output,
                std::chrono::milliseconds timeout, const std::vector<std::string>& extraEnv = {},
                const std::string& errorPath = "/dev/null");

} // namespace kesto

#endif // KESTO_CHILD_PROCESS_H
