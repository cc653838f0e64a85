/*
 * Starts programs by fork and exec and follows each with waitpid() until its status is known.
 * ChildProcess and run_command() share resolve(), environment_with() and spawn(); the first sends
 * output to a log file and leaves the caller to wait, the second reads a pipe until the program
 * ends. In ChildProcess, Start() sets fPid and Reap() records the end in fExited and fStatus,
 * which the other methods consult before they signal or wait.
 */
#include "ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace kesto {

namespace {

using Clock = std::chrono::steady_clock;

// A path for program: itself when it has a slash, else the build's bin/,
// else PATH; empty when there is none.
std::string resolve(const std::string& program)
{
	if (program.find('/') != std::string::npos)
		return program;
	std::string built = binary_path(program);
	if (access(built.c_str(), X_OK) == 0)
		return built;
	return find_program(program);
}

// This process's environment with extra's entries added or put in place.
std::vector<std::string> environment_with(const std::vector<std::string>& extra)
{
	std::vector<std::string> environment;
	for (char** entry = environ; *entry != nullptr; entry++) {
		std::string item = *entry;
		std::string name = item.substr(0, item.find('='));
		// Names are compared up to the '=': with DISPLAY=:1 inherited and DISPLAY=:2 in extra, the
		// inherited entry is dropped, so the child does not see both.
		bool replaced = false;
		for (const std::string& added : extra)
			replaced = replaced || added.substr(0, added.find('=')) == name;
		if (!replaced)
			environment.push_back(item);
	}
	environment.insert(environment.end(), extra.begin(), extra.end());
	return environment;
}

// The pointers lead into the strings' own buffers, so strings must outlive the result unchanged.
// The closing null marks the end of the array for execve().
std::vector<char*> c_strings(std::vector<std::string>& strings)
{
	std::vector<char*> result;
	for (std::string& s : strings)
		result.push_back(&s[0]);
	result.push_back(nullptr);
	return result;
}

// Forks and runs path with argv and environment, standard output to outFd
// and standard error to errFd. Everything is prepared before the fork: the
// child, of a process with threads, makes only system calls.
pid_t spawn(const std::string& path, std::vector<std::string> argv,
            std::vector<std::string> environment, int outFd, int errFd, int keepFd,
            bool dieWithParent)
{
	std::vector<char*> args = c_strings(argv);
	std::vector<char*> envp = c_strings(environment);
	int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
	pid_t parent = getpid();
	pid_t pid = fork();
	if (pid != 0) {
		if (null >= 0)
			close(null);
		return pid;
	}
	if (dieWithParent) {
		prctl(PR_SET_PDEATHSIG, SIGKILL);
		// The death signal covers a parent that ends after prctl(). One that ended earlier shows
		// as a changed parent pid, and the child leaves at once.
		if (getppid() != parent)
			_exit(127);
	}
	if (null >= 0)
		dup2(null, STDIN_FILENO);
	// Copies made by dup2() lack close-on-exec, so they survive execve() while the originals
	// opened with O_CLOEXEC close.
	dup2(outFd, STDOUT_FILENO);
	dup2(errFd, STDERR_FILENO);
	// Descriptor flags belong to each process, so the parent's own keepFd stays close-on-exec.
	if (keepFd >= 0)
		fcntl(keepFd, F_SETFD, fcntl(keepFd, F_GETFD) & ~FD_CLOEXEC);
	execve(path.c_str(), args.data(), envp.data());
	// Reached when execve() fails: the parent sees this as exit status 127, not as a failed start.
	// _exit() skips the exit handlers and stdio buffers copied from the parent.
	_exit(127);
}

} // namespace

std::string binary_path(const std::string& name)
{
	return std::string(KESTO_BUILD_DIR) + "/bin/" + name;
}

ChildProcess::~ChildProcess()
{
	Kill();
	if (fOwnLog)
		unlink(fLogPath.c_str());
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnv, std::string* error)
{
	auto fail = [&](const std::string& reason) {
		if (error != nullptr)
			*error = reason;
		return false;
	};
	// fPid stays set after the child has ended, so another Start() needs Release() first.
	if (fPid > 0)
		return fail("already started");
	std::string path = resolve(program);
	if (path.empty() || access(path.c_str(), X_OK) != 0)
		return fail("cannot run " + program);

	int log;
	if (fLogPath.empty()) {
		char name[] = "/tmp/kesto-child-XXXXXX";
		log = mkostemp(name, O_CLOEXEC);
		fLogPath = name;
		// The destructor unlinks only a log created here, not one given by SetLogPath().
		fOwnLog = log >= 0;
	} else {
		log = open(fLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
	}
	if (log < 0)
		return fail("cannot open " + fLogPath + ": " + strerror(errno));

	std::vector<std::string> argv = {path};
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	pid_t pid = spawn(path, argv, environment_with(extraEnv), log, log, fKeepFd, !fOutlivesParent);
	close(log);
	if (pid < 0)
		return fail(std::string("fork: ") + strerror(errno));
	fPid = pid;
	fExited = false;
	fStatus = -1;
	fSignalled = false;
	return true;
}

bool ChildProcess::Reap(bool block)
{
	// Once collected, the pid may pass to another process, so the recorded result is returned
	// without another waitpid().
	if (fPid <= 0 || fExited)
		return fExited;
	int raw = 0;
	pid_t done;
	do {
		done = waitpid(fPid, &raw, block ? 0 : WNOHANG);
	} while (done < 0 && errno == EINTR);
	if (done == fPid) {
		fExited = true;
		fSignalled = WIFSIGNALED(raw);
		// An exit code is kept as it is; SIGKILL (9) becomes 137 and SIGTERM (15) becomes 143.
		fStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
	} else if (done < 0) {
		// Not our child any more: count it as gone.
		fExited = true;
	}
	return fExited;
}

bool ChildProcess::IsRunning()
{
	return fPid > 0 && !Reap(false);
}

bool ChildProcess::Wait(std::chrono::microseconds timeout, int* status)
{
	if (fPid <= 0)
		return false;
	auto deadline = Clock::now() + timeout;
	// The child is checked before the clock, so a timeout of zero still notices one that has
	// ended.
	while (!Reap(false)) {
		if (Clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	if (status != nullptr)
		*status = fStatus;
	return true;
}

void ChildProcess::Signal(int signal)
{
	if (fPid > 0 && !fExited)
		kill(fPid, signal);
}

void ChildProcess::Kill()
{
	if (fPid > 0 && !fExited) {
		kill(fPid, SIGKILL);
		Reap(true);
	}
}

void ChildProcess::Stop()
{
	if (fPid <= 0 || Reap(false))
		return;
	kill(fPid, SIGTERM);
	if (!Wait(std::chrono::seconds(5)))
		Kill();
}

void ChildProcess::Release()
{
	// With fPid at -1 the destructor and Signal() leave the child alone.
	fPid = -1;
	fExited = false;
}

std::string ChildProcess::Output() const
{
	std::string text;
	FILE* file = fopen(fLogPath.c_str(), "r");
	if (file == nullptr)
		return text;
	char buffer[4096];
	size_t got;
	while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
		text.append(buffer, got);
	fclose(file);
	return text;
}

int run_command(const std::vector<std::string>& argv, std::string* output,
                std::chrono::milliseconds timeout, const std::vector<std::string>& extraEnv,
                const std::string& errorPath)
{
	if (argv.empty())
		return -1;
	std::string path = resolve(argv[0]);
	if (path.empty())
		return -1;
	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0)
		return -1;
	int errors = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
	// When errorPath cannot be opened, standard error joins standard output in the pipe.
	pid_t pid = spawn(path, argv, environment_with(extraEnv), fds[1], errors >= 0 ? errors : fds[1],
	                  -1, true);
	// While this copy of the write end is open, the pipe cannot report a hang-up.
	close(fds[1]);
	if (errors >= 0)
		close(errors);
	if (pid < 0) {
		close(fds[0]);
		return -1;
	}

	// Read as it comes, and what is left once the program has ended (a
	// descendant that keeps the pipe open does not hold the caller up).
	fcntl(fds[0], F_SETFL, O_NONBLOCK);
	std::string collected;
	auto drain = [&] {
		char buffer[4096];
		ssize_t got;
		while ((got = read(fds[0], buffer, sizeof(buffer))) > 0)
			collected.append(buffer, got);
	};
	auto deadline = Clock::now() + timeout;
	int status = 0;
	while (true) {
		drain();
		if (waitpid(pid, &status, WNOHANG) == pid) {
			// Takes what the program wrote between the last drain and its end.
			drain();
			break;
		}
		if (Clock::now() >= deadline) {
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
			close(fds[0]);
			return -1;
		}
		pollfd p = {fds[0], POLLIN, 0};
		// After a hang-up poll() returns at once, so a program that closed its output but still
		// runs would make this loop spin without the sleep.
		if (poll(&p, 1, 20) > 0 && (p.revents & POLLHUP) != 0 && (p.revents & POLLIN) == 0)
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	close(fds[0]);
	if (output != nullptr)
		*output = collected;
	// Unlike ChildProcess, an end by signal gives -1.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kesto
