#ifndef KESTO_XVFB_SESSION_H
#define KESTO_XVFB_SESSION_H

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace kesto {

// An X server of the caller's own (Xvfb, no TCP), by default with openbox
// managing its windows, so that frames, focus and input are those of a real
// desktop. Every test and bench that needs a real X server starts it here.
class XvfbSession {
public:
	struct Options {
		// ":N" for that display; empty for a free one, which the server picks.
		std::string display;
		std::string screen = "1024x768x24";
		bool windowManager = true;
		// Where the server's and the window manager's output go; empty for
		// nowhere.
		std::string logDir;
	};

	XvfbSession();
	~XvfbSession();
	XvfbSession(const XvfbSession&) = delete;
	XvfbSession& operator=(const XvfbSession&) = delete;

	// What is missing to run one here, or empty.
	static std::string Unavailable();

	// Starts the server (and the window manager, waiting until it is up).
	bool Start(std::string* error) { return Start(Options(), error); }
	bool Start(const Options& options, std::string* error);
	void Stop();
	// Leaves the server and the window manager to a watcher that ends them
	// once this process has exited. A test binary's X connection lives until
	// exit, and a server that goes first makes Xlib end the process from
	// whichever thread notices, in the middle of its own exit.
	void StopAfterExit();

	// ":N"
	const std::string& Display() const { return fDisplay; }

	// Runs a program against this display and returns its exit code (-1
	// when it could not run or took longer than timeoutMs); output is its
	// standard output.
	int Run(const std::vector<std::string>& argv, std::string* output = nullptr,
	        int timeoutMs = 20000) const;

	// Polls xdotool for a window whose title is exactly title; 0 when none
	// shows up in time.
	unsigned long FindWindow(const std::string& title, int timeoutMs = 20000) const;

private:
	std::unique_ptr<ChildProcess> fServer;
	std::unique_ptr<ChildProcess> fWindowManager;
	std::string fDisplay;
};

} // namespace kesto

#endif // KESTO_XVFB_SESSION_H
