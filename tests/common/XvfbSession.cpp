/*
 * Brings up a private X server, with openbox on it if asked, and runs programs against that
 * display. Start() launches the server, learns the display number through a pipe and only then
 * starts the window manager, which needs that number. Run() and FindWindow() rely on the number
 * too, so Start() has to succeed first. Stop() ends both processes at once, while StopAfterExit()
 * hands them to a shell; either way the pointers end up empty and the destructor finds nothing
 * left to stop.
 */
#include "XvfbSession.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kesto {

namespace {

using Clock = std::chrono::steady_clock;

std::string log_path(const XvfbSession::Options& options, const char* name)
{
	return options.logDir.empty() ? "/dev/null" : options.logDir + "/" + name;
}

} // namespace

XvfbSession::XvfbSession() = default;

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

bool XvfbSession::Start(const Options& options, std::string* error)
{
	// The server writes its display number to the pipe once it accepts
	// connections: the number it picked, or the one it was given.
	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0) {
		*error = "pipe failed";
		return false;
	}
	std::vector<std::string> arguments;
	if (!options.display.empty())
		arguments.push_back(options.display);
	arguments.insert(arguments.end(),
	                 {"-displayfd", std::to_string(fds[1]), "-screen", "0", options.screen,
	                  "-nolisten", "tcp", "-noreset", "-nocursor"});
	fServer.reset(new ChildProcess);
	fServer->SetLogPath(log_path(options, "xvfb.log"));
	fServer->KeepDescriptor(fds[1]);
	// Ended by Stop(), or by StopAfterExit()'s watcher once this process is gone.
	fServer->SetOutlivesParent(true);
	bool started = fServer->Start("Xvfb", arguments, {}, error);
	// The server holds its own copy of the write end. If this one stayed open, read() would not
	// see end of file when the server dies.
	close(fds[1]);
	if (!started) {
		close(fds[0]);
		return false;
	}

	std::string number;
	auto deadline = Clock::now() + std::chrono::seconds(30);
	// The short poll lets the loop notice a dead server or the deadline. Digits arrive one at a
	// time up to the newline: '9', '9', '\n' gives "99", and the display becomes ":99".
	while (Clock::now() < deadline && fServer->IsRunning()) {
		pollfd p = {fds[0], POLLIN, 0};
		if (poll(&p, 1, 200) <= 0)
			continue;
		char c;
		if (read(fds[0], &c, 1) <= 0 || c == '\n')
			break;
		number += c;
	}
	close(fds[0]);
	if (number.empty()) {
		*error = "Xvfb did not report a display" +
		         (options.display.empty() ? "" : " (is " + options.display + " taken?)");
		Stop();
		return false;
	}
	fDisplay = ":" + number;
	if (!options.windowManager)
		return true;

	fWindowManager.reset(new ChildProcess);
	fWindowManager->SetLogPath(log_path(options, "openbox.log"));
	fWindowManager->SetOutlivesParent(true);
	if (!fWindowManager->Start("openbox", {"--sm-disable"}, {"DISPLAY=" + fDisplay}, error)) {
		// The server is already running here, so it is stopped as well.
		Stop();
		return false;
	}
	// The window manager is up once it has set its check window on the root.
	deadline = Clock::now() + std::chrono::seconds(30);
	while (Clock::now() < deadline && fWindowManager->IsRunning()) {
		std::string output;
		// xprop can succeed although the property is not set, so its text is checked as well as
		// its exit code.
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
	// The window manager is a client of the server and goes first, while its connection still
	// exists.
	if (fWindowManager)
		fWindowManager->Stop();
	if (fServer)
		fServer->Stop();
	fWindowManager.reset();
	fServer.reset();
}

void XvfbSession::StopAfterExit()
{
	std::string pids;
	for (ChildProcess* process : {fWindowManager.get(), fServer.get()}) {
		if (process != nullptr && process->IsRunning())
			pids += " " + std::to_string(process->Pid());
	}
	if (pids.empty())
		return;
	// kill -0 sends no signal and only tests that the process exists. With this process as 100,
	// openbox as 120 and Xvfb as 110, the script loops until 100 is gone and then runs "kill 120
	// 110".
	std::string script = "while kill -0 " + std::to_string(getpid()) +
	                     " 2>/dev/null; do sleep 0.1; done; kill" + pids + " 2>/dev/null";
	ChildProcess watcher;
	watcher.SetLogPath("/dev/null");
	watcher.SetOutlivesParent(true);
	// Without a watcher nothing would end them later, so they are stopped now.
	if (!watcher.Start("sh", {"-c", script})) {
		Stop();
		return;
	}
	// The watcher owns them now; this process no longer waits for them.
	watcher.Release();
	for (ChildProcess* process : {fWindowManager.get(), fServer.get()}) {
		if (process != nullptr)
			process->Release();
	}
	fWindowManager.reset();
	fServer.reset();
}

int XvfbSession::Run(const std::vector<std::string>& argv, std::string* output, int timeoutMs) const
{
	std::string ignored;
	return run_command(argv, output != nullptr ? output : &ignored,
	                   std::chrono::milliseconds(timeoutMs), {"DISPLAY=" + fDisplay});
}

unsigned long XvfbSession::FindWindow(const std::string& title, int timeoutMs) const
{
	// The deadline is checked only between searches, so a search under way at that moment still
	// finishes under its own 5000 ms limit. A timeout of 0 returns 0 without searching.
	auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
	while (Clock::now() < deadline) {
		std::string output;
		// The anchors make the whole title match: "kestovar" does not find "kestovar 2".
		if (Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &output,
		        5000) == 0) {
			// xdotool prints one id per line and strtoul() stops at the first newline, so the
			// first match wins. Empty output gives 0 and the polling goes on.
			unsigned long id = strtoul(output.c_str(), nullptr, 10);
			if (id != 0)
				return id;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	}
	return 0;
}

} // namespace kesto
