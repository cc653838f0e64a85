#ifndef KESTO_XVFB_SESSION_H
#define KESTO_XVFB_SESSION_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace kesto {

// An X server of the test's own (Xvfb on a display it picks itself, no TCP)
// with openbox managing its windows, so that frames, focus and input are
// those of a real desktop.
class XvfbSession {
public:
	XvfbSession() = default;
	~XvfbSession();
	XvfbSession(const XvfbSession&) = delete;
	XvfbSession& operator=(const XvfbSession&) = delete;

	// What is missing to run one here, or empty.
	static std::string Unavailable();

	// Starts both and waits for the window manager to be up.
	bool Start(std::string* error);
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
	pid_t fServer = -1;
	pid_t fWindowManager = -1;
	std::string fDisplay;
};

} // namespace kesto

#endif // KESTO_XVFB_SESSION_H
