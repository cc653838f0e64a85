#ifndef WIDGET_TEST_SUPPORT_H
#define WIDGET_TEST_SUPPORT_H

#include <Looper.h>
#include <Message.h>
#include <Window.h>

#include "interface/private/TestInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace widget_test {

// Fresh runtime and settings directories for the test binary, the headless
// display unless a test picks another, and one application object, as every
// program has.
void set_up_process(bool headless);
void tear_down_process();

// That set-up on the headless display for the whole test binary: a test file
// registers it with ::testing::AddGlobalTestEnvironment.
class HeadlessProcess : public ::testing::Environment {
public:
	void SetUp() override { set_up_process(true); }
	void TearDown() override { tear_down_process(); }
};

// Messages received by a looper, kept for the test thread to look at.
class Inbox {
public:
	void Add(const BMessage& message);
	// Waits until count messages with the given code (0: any) have arrived.
	bool WaitFor(uint32 what, size_t count,
	             std::chrono::milliseconds timeout = std::chrono::seconds(20));
	std::vector<BMessage> Messages(uint32 what = 0);
	size_t Count(uint32 what);
	void Clear();

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<BMessage> fMessages;
};

// Code of the message a test posts behind the messages it expects, to know
// that those (or none) have arrived.
const uint32 kSyncMessage = 'sync';

// A running looper that keeps what it receives.
class RecordingLooper : public BLooper {
public:
	RecordingLooper();
	void MessageReceived(BMessage* message) override;
	Inbox& Received() { return fInbox; }
	// Posts kSyncMessage from this thread and waits for it: whatever was
	// sent before from this thread has been received after it returns.
	bool Sync();

private:
	Inbox fInbox;
	size_t fSyncs = 0;
};

// A window that keeps every message it does not handle itself.
class RecordingWindow : public BWindow {
public:
	RecordingWindow(BRect frame, const char* title = "widgets");
	void MessageReceived(BMessage* message) override;
	Inbox& Received() { return fInbox; }
	// Waits until the window's thread has handled everything queued before.
	bool Sync();

private:
	Inbox fInbox;
	size_t fSyncs = 0;
};

// Creates a window, shows it and waits until its thread runs. Close with
// close_window().
RecordingWindow* open_window(BRect frame, const char* title = "widgets");
void close_window(BWindow* window);

// Draws what is pending and reads one pixel, in window coordinates.
rgb_color pixel_at(BWindow* window, int32 x, int32 y);
std::string describe(rgb_color color);
bool same_color(rgb_color a, rgb_color b, int tolerance = 0);

// Presses a key that closes the window it is typed in: only the press is
// sent, through a messenger, as the release would find the window gone.
void closing_key(BWindow* window, uint32 key);

// The middle of r, on whole pixels.
BPoint center_of(BRect r);

} // namespace widget_test

#endif // WIDGET_TEST_SUPPORT_H
