/*
 * Starts programs with fork() and execv() and follows them to their end. ChildProcess leaves its
 * program running in the background; its waiting and stopping go through _Reap(), which collects
 * the wait status once and keeps it for ExitStatus() and Signalled(). run_command() instead stays
 * in one call, reading the program's output from a pipe until it ends or runs out of time. In
 * both, the argument strings are built before the fork and the child leaves through _exit() if
 * execv() fails.
 */
#include "ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

// The pointers lead into the given strings, which must stay alive and unchanged until execv() has
// used them. The closing null marks the end of the list for execv().
std::vector<char*> c_strings(std::vector<std::string>& strings)
{
	std::vector<char*> result;
	for (std::string& s : strings)
		result.push_back(&s[0]);
	result.push_back(nullptr);
	return result;
}

} // namespace

ChildProcess::~ChildProcess()
{
	Stop();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& logPath,
                         const std::vector<std::string>& extraEnv, int keepFd, std::string* error)
{
	if (argv.empty()) {
		if (error != nullptr)
			*error = "no program given";
		return false;
	}
	std::string program = argv[0];
	if (program.find('/') == std::string::npos)
		program = find_program(program);
	// Checked before the fork, so that a missing program gives the caller a reason and not just a
	// child that exits with 127.
	if (program.empty() || access(program.c_str(), X_OK) != 0) {
		if (error != nullptr)
			*error = "cannot run " + argv[0];
		return false;
	}

	int log = open(logPath.empty() ? "/dev/null" : logPath.c_str(),
	               O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
	if (log < 0) {
		if (error != nullptr)
			*error = "cannot open log " + logPath + ": " + strerror(errno);
		return false;
	}

	std::vector<std::string> args = argv;
	std::vector<char*> cargs = c_strings(args);
	std::vector<std::string> env = extraEnv;

	pid_t parent = getpid();
	pid_t pid = fork();
	if (pid < 0) {
		close(log);
		if (error != nullptr)
			*error = std::string("fork: ") + strerror(errno);
		return false;
	}
	if (pid == 0) {
		// Its own process group, so that a stop reaches what it starts too;
		// and it goes when the test goes, however the test ends.
		setpgid(0, 0);
		prctl(PR_SET_PDEATHSIG, SIGKILL);
		// If the parent died before prctl() took effect, no death signal would come. The changed
		// parent id reveals that case.
		if (getppid() != parent)
			_exit(127);
		int null = open("/dev/null", O_RDONLY);
		if (null >= 0) {
			dup2(null, 0);
			close(null);
		}
		// The copies made by dup2() stay open across execv(), while the log descriptor itself is
		// closed by O_CLOEXEC.
		dup2(log, 1);
		dup2(log, 2);
		if (keepFd >= 0) {
			// Cleared after the fork, so the parent's descriptor keeps its close-on-exec flag.
			int flags = fcntl(keepFd, F_GETFD);
			fcntl(keepFd, F_SETFD, flags & ~FD_CLOEXEC);
		}
		for (std::string& entry : env)
			putenv(&entry[0]);
		execv(program.c_str(), cargs.data());
		// _exit() skips the exit handlers and stdio buffers inherited from the test, which would
		// otherwise run or be written twice.
		_exit(127);
	}
	close(log);
	fPid = pid;
	fReaped = false;
	fStatus = 0;
	return true;
}

bool ChildProcess::_Reap(bool block)
{
	// Once reaped, the process id may be given to another process, so it must not be waited for
	// again. A process never started answers false here, which is why IsRunning() also tests fPid.
	if (fPid <= 0 || fReaped)
		return fReaped;
	int status = 0;
	pid_t result;
	do {
		// With WNOHANG the result is 0 while the child still runs, and then neither field changes.
		result = waitpid(fPid, &status, block ? 0 : WNOHANG);
	} while (result < 0 && errno == EINTR);
	if (result == fPid) {
		fReaped = true;
		fStatus = status;
	} else if (result < 0) {
		// Not our child any more (or never was): count it as gone.
		fReaped = true;
		fStatus = 0;
	}
	return fReaped;
}

bool ChildProcess::IsRunning()
{
	return fPid > 0 && !_Reap(false);
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
	// The state is checked before the deadline, so even a timeout of 0 notices a process that has
	// already ended.
	auto deadline = std::chrono::steady_clock::now() + timeout;
	while (!_Reap(false)) {
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return true;
}

int ChildProcess::ExitStatus() const
{
	if (!fReaped || !WIFEXITED(fStatus))
		return -1;
	return WEXITSTATUS(fStatus);
}

bool ChildProcess::Signalled() const
{
	return fReaped && WIFSIGNALED(fStatus);
}

void ChildProcess::Signal(int signal)
{
	if (fPid > 0 && !fReaped)
		kill(fPid, signal);
}

void ChildProcess::Stop()
{
	if (fPid <= 0 || _Reap(false))
		return;
	kill(fPid, SIGTERM);
	if (!WaitForExit(std::chrono::seconds(5))) {
		kill(fPid, SIGKILL);
		// SIGKILL cannot be caught or ignored, so after it a blocking wait is acceptable.
		_Reap(true);
	}
}

int run_command(const std::vector<std::string>& argv, std::string* output,
                std::chrono::milliseconds timeout, const std::string& logPath)
{
	if (argv.empty())
		return -1;
	std::string program = argv[0];
	if (program.find('/') == std::string::npos)
		program = find_program(program);
	if (program.empty())
		return -1;

	int pipeFds[2];
	if (pipe2(pipeFds, O_CLOEXEC) != 0)
		return -1;
	int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);

	std::vector<std::string> args = argv;
	std::vector<char*> cargs = c_strings(args);
	pid_t pid = fork();
	if (pid < 0) {
		close(pipeFds[0]);
		close(pipeFds[1]);
		if (log >= 0)
			close(log);
		return -1;
	}
	if (pid == 0) {
		int null = open("/dev/null", O_RDONLY);
		if (null >= 0) {
			dup2(null, 0);
			close(null);
		}
		dup2(pipeFds[1], 1);
		if (log >= 0)
			dup2(log, 2);
		execv(program.c_str(), cargs.data());
		_exit(127);
	}
	close(pipeFds[1]);
	if (log >= 0)
		close(log);
	// A blocking read() would hold up the exit and deadline checks while the program is silent.
	// Emptying the pipe on every round also keeps a program with much output from stalling on a
	// full pipe.
	fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);

	std::string collected;
	auto deadline = std::chrono::steady_clock::now() + timeout;
	int status = 0;
	bool done = false;
	bool timedOut = false;
	while (!done) {
		char buffer[4096];
		ssize_t got;
		while ((got = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
			collected.append(buffer, got);
		pid_t result = waitpid(pid, &status, WNOHANG);
		if (result == pid) {
			done = true;
			// The program may have written more between the last read and its exit, so the pipe is
			// emptied once more.
			while ((got = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
				collected.append(buffer, got);
			break;
		}
		if (std::chrono::steady_clock::now() >= deadline) {
			kill(pid, SIGKILL);
			// Collects the killed child so that it does not stay behind as a zombie. What it wrote
			// before is still handed to the caller.
			waitpid(pid, &status, 0);
			timedOut = true;
			break;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	close(pipeFds[0]);
	if (output != nullptr)
		*output = collected;
	// A program ended by a signal counts as -1, like a timeout. A failed execv() shows up as exit
	// code 127.
	if (timedOut || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}
