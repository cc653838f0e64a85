#include "XvfbSession.h"

#include "FindProgram.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace kesto {

namespace {

// Starts argv with DISPLAY set (when display is not empty); stdout goes to
// outFd when it is not -1, else to /dev/null, as does stderr. Only keepFd
// (and the standard ones) stays open in the child: every other descriptor of
// ours is close-on-exec. posix_spawn, because the test process has threads.
pid_t spawn(const std::vector<std::string>& argv, const std::string& display, int outFd,
            int keepFd = -1)
{
	std::vector<std::string> environment;
	for (char** entry = environ; *entry != nullptr; entry++) {
		if (strncmp(*entry, "DISPLAY=", 8) != 0)
			environment.push_back(*entry);
	}
	if (!display.empty())
		environment.push_back("DISPLAY=" + display);
	std::vector<char*> envp;
	for (std::string& entry : environment)
		envp.push_back(const_cast<char*>(entry.c_str()));
	envp.push_back(nullptr);
	std::vector<char*> args;
	for (const std::string& arg : argv)
		args.push_back(const_cast<char*>(arg.c_str()));
	args.push_back(nullptr);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
	if (outFd >= 0)
		posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
	else
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	(void)keepFd;
	pid_t pid = -1;
	if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
		pid = -1;
	posix_spawn_file_actions_destroy(&actions);
	return pid;
}

void stop_process(pid_t* pid)
{
	if (*pid <= 0)
		return;
	kill(*pid, SIGTERM);
	for (int i = 0; i < 50; i++) {
		if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
			*pid = -1;
			return;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	kill(*pid, SIGKILL);
	waitpid(*pid, nullptr, 0);
	*pid = -1;
}

} // namespace

XvfbSession::~XvfbSession()
{
	Stop();
}

std::string XvfbSession::Unavailable()
{
	for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop"}) {
		if (find_program(program).empty())
			return std::string(program) + " is not installed";
	}
	return "";
}

bool XvfbSession::Start(std::string* error)
{
	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0) {
		*error = "pipe failed";
		return false;
	}
	// Xvfb picks a free display itself and writes its number to the pipe,
	// whose write end alone it inherits.
	fcntl(fds[1], F_SETFD, 0);
	fServer = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
	                 "-nolisten", "tcp", "-noreset"},
	                "", -1, fds[1]);
	close(fds[1]);
	std::string number;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (std::chrono::steady_clock::now() < deadline) {
		pollfd p = {fds[0], POLLIN, 0};
		if (poll(&p, 1, 200) <= 0)
			continue;
		char c;
		ssize_t got = read(fds[0], &c, 1);
		if (got <= 0 || c == '\n')
			break;
		number += c;
	}
	close(fds[0]);
	if (number.empty()) {
		*error = "Xvfb did not report a display";
		Stop();
		return false;
	}
	fDisplay = ":" + number;

	fWindowManager = spawn({"openbox", "--sm-disable"}, fDisplay, -1);
	// The window manager is up once it has set its check window on the root.
	deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (std::chrono::steady_clock::now() < deadline) {
		std::string output;
		if (Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &output, 5000) == 0 &&
		    output.find("window id") != std::string::npos)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	*error = "openbox did not come up on " + fDisplay;
	Stop();
	return false;
}

void XvfbSession::Stop()
{
	stop_process(&fWindowManager);
	stop_process(&fServer);
}

void XvfbSession::StopAfterExit()
{
	std::string pids;
	for (pid_t pid : {fWindowManager, fServer}) {
		if (pid > 0)
			pids += " " + std::to_string(pid);
	}
	if (pids.empty())
		return;
	std::string script = "while kill -0 " + std::to_string(getpid()) +
	                     " 2>/dev/null; do sleep 0.1; done; kill" + pids + " 2>/dev/null";
	if (spawn({"sh", "-c", script}, "", -1) < 0) {
		Stop();
		return;
	}
	// The watcher owns them now; this process no longer waits for them.
	fWindowManager = -1;
	fServer = -1;
}

int XvfbSession::Run(const std::vector<std::string>& argv, std::string* output, int timeoutMs) const
{
	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0)
		return -1;
	pid_t pid = spawn(argv, fDisplay, fds[1]);
	close(fds[1]);
	if (pid < 0) {
		close(fds[0]);
		return -1;
	}
	fcntl(fds[0], F_SETFL, O_NONBLOCK);
	std::string text;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	int status = 0;
	bool done = false;
	while (!done) {
		pollfd p = {fds[0], POLLIN, 0};
		poll(&p, 1, 50);
		char buffer[512];
		ssize_t got;
		while ((got = read(fds[0], buffer, sizeof(buffer))) > 0)
			text.append(buffer, got);
		if (waitpid(pid, &status, WNOHANG) == pid) {
			done = true;
			while ((got = read(fds[0], buffer, sizeof(buffer))) > 0)
				text.append(buffer, got);
		} else if (std::chrono::steady_clock::now() > deadline) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
			close(fds[0]);
			return -1;
		}
	}
	close(fds[0]);
	if (output != nullptr)
		*output = text;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

unsigned long XvfbSession::FindWindow(const std::string& title, int timeoutMs) const
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
	while (std::chrono::steady_clock::now() < deadline) {
		std::string output;
		if (Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &output,
		        5000) == 0) {
			unsigned long id = strtoul(output.c_str(), nullptr, 10);
			if (id != 0)
				return id;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	return 0;
}

} // namespace kesto
