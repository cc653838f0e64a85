#ifndef E2E_CHILD_PROCESS_H
#define E2E_CHILD_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "FindProgram.h"

// A program started by a test: a real process with the test's environment,
// its output sent to a log file. Destroying it stops it (TERM, then KILL).
class ChildProcess {
public:
	ChildProcess() = default;
	~ChildProcess();
	ChildProcess(const ChildProcess&) = delete;
	ChildProcess& operator=(const ChildProcess&) = delete;

	// Starts argv[0] (searched in PATH when it has no slash). extraEnv holds
	// "NAME=value" entries set for the child only. keepFd, when not -1, is
	// left open in the child. Returns false with a reason when it could not start.
	bool Start(const std::vector<std::string>& argv, const std::string& logPath,
	           const std::vector<std::string>& extraEnv = {}, int keepFd = -1,
	           std::string* error = nullptr);

	pid_t Pid() const { return fPid; }
	bool Started() const { return fPid > 0; }
	bool IsRunning();

	// Waits for the process to end; true when it did within the timeout.
	// The wait status is kept and answered by ExitStatus()/Signalled().
	bool WaitForExit(std::chrono::milliseconds timeout);
	bool Exited() const { return fReaped; }
	// Exit code when it exited normally, -1 otherwise.
	int ExitStatus() const;
	bool Signalled() const;

	void Signal(int signal);
	// TERM, up to a few seconds' grace, then KILL; always reaps.
	void Stop();

private:
	bool _Reap(bool block);

	pid_t fPid = -1;
	bool fReaped = false;
	int fStatus = 0;
};

// Runs a command to its end and captures its standard output (standard error
// goes to the log). Returns the exit code, or -1 when it could not run or
// overran the timeout (it is then killed).
int run_command(const std::vector<std::string>& argv, std::string* output,
                std::chrono::milliseconds timeout, const std::string& logPath = "/dev/null");

// Finds a program in PATH; empty when it is not there.
using kesto::find_program;

#endif // E2E_CHILD_PROCESS_H
