#include "app/private/QuitRequests.h"

#include "app/private/AppRoster.h"
#include "app/private/TeamLink.h"

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <Messenger.h>

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace BPrivate {

namespace {

const int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// How long a signal that comes while the application is still being built
// waits for its loop to start before it ends the process as it would have:
// a program that makes a BApplication but never runs it must still stop.
const bigtime_t kLoopStartWait = 2000000;

std::mutex sLoopLock;
std::condition_variable sLoopStarted;
bool sLoopRunning = false;
bool sLoopEnded = false;
std::atomic<bool> sDisplayLost(false);
int sSignalPipe[2] = {-1, -1};

void on_quit_signal(int signal)
{
	int saved = errno;
	unsigned char byte = (unsigned char)signal;
	// A full pipe already holds a request.
	ssize_t ignored = write(sSignalPipe[1], &byte, 1);
	(void)ignored;
	errno = saved;
}

[[noreturn]] void end_by_signal(int signal)
{
	leave_runtime_dir();
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = SIG_DFL;
	sigaction(signal, &action, NULL);
	sigset_t set;
	sigemptyset(&set);
	sigaddset(&set, signal);
	pthread_sigmask(SIG_UNBLOCK, &set, NULL);
	raise(signal);
	_exit(128 + signal);
}

// A child of fork() has no thread reading the pipe, which it shares with
// us: its signals are its own again.
void restore_signals_in_child()
{
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = SIG_DFL;
	for (int signal : kQuitSignals) {
		struct sigaction current;
		if (sigaction(signal, NULL, &current) == 0 && current.sa_handler == on_quit_signal)
			sigaction(signal, &action, NULL);
	}
	close(sSignalPipe[0]);
	close(sSignalPipe[1]);
	sSignalPipe[0] = sSignalPipe[1] = -1;
}

void watch_signals()
{
	for (;;) {
		unsigned char byte;
		ssize_t got = read(sSignalPipe[0], &byte, 1);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return;
		{
			std::unique_lock<std::mutex> lock(sLoopLock);
			if (!sLoopRunning && !sLoopEnded) {
				// Still starting (its constructor, its first windows): the
				// request waits for the loop that will answer it.
				sLoopStarted.wait_for(lock, std::chrono::microseconds(kLoopStartWait),
				                      [] { return sLoopRunning || sLoopEnded; });
			}
			if (!sLoopRunning) {
				lock.unlock();
				end_by_signal(byte);
			}
		}
		// Handled as a quit request from anyone else: the windows are
		// asked, and may refuse.
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	}
}

} // namespace

void install_quit_signals()
{
	static std::once_flag sOnce;
	std::call_once(sOnce, [] {
		if (pipe2(sSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
			return;
		// Only the handler's end may not block; the thread waits on its own.
		fcntl(sSignalPipe[0], F_SETFL, fcntl(sSignalPipe[0], F_GETFL) & ~O_NONBLOCK);
		// Signals go to other threads than ours.
		sigset_t all, previous;
		sigfillset(&all);
		pthread_sigmask(SIG_BLOCK, &all, &previous);
		std::thread(watch_signals).detach();
		pthread_sigmask(SIG_SETMASK, &previous, NULL);
		pthread_atfork(NULL, NULL, restore_signals_in_child);

		for (int signal : kQuitSignals) {
			struct sigaction current;
			if (sigaction(signal, NULL, &current) != 0 || current.sa_handler != SIG_DFL ||
			    (current.sa_flags & SA_SIGINFO) != 0)
				continue; // ignored (nohup) or the program's own
			struct sigaction action;
			memset(&action, 0, sizeof(action));
			action.sa_handler = on_quit_signal;
			action.sa_flags = SA_RESTART;
			sigemptyset(&action.sa_mask);
			sigaction(signal, &action, NULL);
		}
	});
}

void set_app_loop_running(bool running)
{
	std::lock_guard<std::mutex> guard(sLoopLock);
	sLoopRunning = running;
	if (!running)
		sLoopEnded = true;
	sLoopStarted.notify_all();
}

void post_display_lost(const char* displayName)
{
	if (sDisplayLost.exchange(true))
		return;
	BMessage message(kDisplayLost);
	message.AddString("display", displayName != NULL ? displayName : "");
	be_app_messenger.SendMessage(&message);
}

bool display_was_lost()
{
	return sDisplayLost.load();
}

void leave_runtime_dir()
{
	unregister_app();
	release_launch_lock();
	stop_listener();
}

} // namespace BPrivate
