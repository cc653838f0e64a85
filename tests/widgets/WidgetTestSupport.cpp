#include "WidgetTestSupport.h"

#include <Application.h>
#include <Messenger.h>

#include "interface/private/TestHooks.h"
#include "interface/private/WindowPrivate.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <math.h>

#include <filesystem>

namespace widget_test {

namespace {

BApplication* sApplication = nullptr;
std::string sTempRoot;

} // namespace

void set_up_process(bool headless)
{
	char pattern[] = "/tmp/kesto-widgets-XXXXXX";
	const char* root = mkdtemp(pattern);
	if (root == nullptr)
		abort();
	sTempRoot = root;
	std::string runtime = sTempRoot + "/runtime";
	std::string settings = sTempRoot + "/settings";
	std::filesystem::create_directories(runtime);
	std::filesystem::create_directories(settings);
	std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
	std::filesystem::permissions(settings, std::filesystem::perms::owner_all);
	setenv("BEAPI_RUNTIME_DIR", runtime.c_str(), 1);
	setenv("BEAPI_SETTINGS_DIR", settings.c_str(), 1);
	if (headless) {
		setenv("BEAPI_BACKEND", "headless", 1);
		unsetenv("DISPLAY");
	}
	// Each test process is its own application; the signature carries the
	// pid so that parallel test binaries never meet as the same one.
	char signature[96];
	snprintf(signature, sizeof(signature), "application/x-vnd.kesto-widgets-test-%d",
	         (int)getpid());
	sApplication = new BApplication(signature);
}

void tear_down_process()
{
	delete sApplication;
	sApplication = nullptr;
	std::error_code ignored;
	if (!sTempRoot.empty())
		std::filesystem::remove_all(sTempRoot, ignored);
}

// #pragma mark - Inbox

void Inbox::Add(const BMessage& message)
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fMessages.push_back(message);
	}
	fChanged.notify_all();
}

bool Inbox::WaitFor(uint32 what, size_t count, std::chrono::milliseconds timeout)
{
	std::unique_lock<std::mutex> lock(fLock);
	return fChanged.wait_for(lock, timeout, [&] {
		size_t found = 0;
		for (const BMessage& message : fMessages)
			found += (what == 0 || message.what == what) ? 1 : 0;
		return found >= count;
	});
}

std::vector<BMessage> Inbox::Messages(uint32 what)
{
	std::lock_guard<std::mutex> lock(fLock);
	std::vector<BMessage> result;
	for (const BMessage& message : fMessages) {
		if (what == 0 || message.what == what)
			result.push_back(message);
	}
	return result;
}

size_t Inbox::Count(uint32 what)
{
	return Messages(what).size();
}

void Inbox::Clear()
{
	std::lock_guard<std::mutex> lock(fLock);
	fMessages.clear();
}

// #pragma mark - RecordingLooper

RecordingLooper::RecordingLooper() : BLooper("recorder") {}

void RecordingLooper::MessageReceived(BMessage* message)
{
	fInbox.Add(*message);
}

bool RecordingLooper::Sync()
{
	fSyncs++;
	if (PostMessage(kSyncMessage) != B_OK)
		return false;
	return fInbox.WaitFor(kSyncMessage, fSyncs);
}

// #pragma mark - RecordingWindow

RecordingWindow::RecordingWindow(BRect frame, const char* title)
    : BWindow(frame, title, B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
{
}

void RecordingWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case B_GET_PROPERTY:
	case B_SET_PROPERTY:
	case B_COUNT_PROPERTIES:
	case B_EXECUTE_PROPERTY:
	case B_GET_SUPPORTED_SUITES:
		BWindow::MessageReceived(message);
		return;
	}
	fInbox.Add(*message);
}

bool RecordingWindow::Sync()
{
	fSyncs++;
	if (PostMessage(kSyncMessage) != B_OK)
		return false;
	return fInbox.WaitFor(kSyncMessage, fSyncs);
}

RecordingWindow* open_window(BRect frame, const char* title)
{
	RecordingWindow* window = new RecordingWindow(frame, title);
	window->Show();
	window->Sync();
	return window;
}

void close_window(BWindow* window)
{
	if (window == nullptr)
		return;
	if (window->Lock())
		window->Quit();
}

rgb_color pixel_at(BWindow* window, int32 x, int32 y)
{
	rgb_color color = {0, 0, 0, 0};
	BPrivate::update_window_now(window);
	BPrivate::window_pixel(window, x, y, &color);
	return color;
}

std::string describe(rgb_color color)
{
	char text[40];
	snprintf(text, sizeof(text), "(%d, %d, %d, %d)", color.red, color.green, color.blue,
	         color.alpha);
	return text;
}

bool same_color(rgb_color a, rgb_color b, int tolerance)
{
	return abs(a.red - b.red) <= tolerance && abs(a.green - b.green) <= tolerance &&
	       abs(a.blue - b.blue) <= tolerance;
}

void closing_key(BWindow* window, uint32 key)
{
	char bytes[2] = {(char)key, 0};
	BMessage press(B_KEY_DOWN);
	press.AddInt64("when", system_time());
	press.AddInt32("modifiers", 0);
	press.AddInt32("key", 0);
	press.AddInt32("raw_char", (int32)key);
	press.AddInt8("byte", (int8)key);
	press.AddString("bytes", bytes);
	EXPECT_EQ(B_OK, BMessenger(window).SendMessage(&press));
}

BPoint center_of(BRect r)
{
	return BPoint(floorf((r.left + r.right) / 2), floorf((r.top + r.bottom) / 2));
}

} // namespace widget_test
