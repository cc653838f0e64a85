// The system clipboard's text and the X server's CLIPBOARD selection, both
// ways: an application's commit is what another X program pastes, and what
// another X program offers is what an application finds. This test is that
// other X program, through Xlib; the application is clipboard_peer.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "TestEnv.h"
#include "XvfbSession.h"
#include "XvfbSuite.h"

// Last: Xlib's macros (None...) would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

class ClipboardX11 : public kesto::XvfbSuite {
protected:
	static void SetUpTestSuite()
	{
		kesto::XvfbSession::Options options;
		options.windowManager = false;
		StartServer(options);
	}

	void SetUp() override
	{
		XvfbSuite::SetUp();
		if (IsSkipped())
			return;
		fDisplay = XOpenDisplay(sServer->Display().c_str());
		ASSERT_NE(nullptr, fDisplay);
		fWindow = XCreateSimpleWindow(fDisplay, DefaultRootWindow(fDisplay), 0, 0, 1, 1, 0, 0, 0);
		fClipboard = XInternAtom(fDisplay, "CLIPBOARD", False);
		fUtf8 = XInternAtom(fDisplay, "UTF8_STRING", False);
		fTargets = XInternAtom(fDisplay, "TARGETS", False);
		fProperty = XInternAtom(fDisplay, "TEST_PASTE", False);
	}

	void TearDown() override
	{
		if (fDisplay != nullptr)
			XCloseDisplay(fDisplay);
	}

	// Asks the selection's owner for target and waits for its answer.
	bool Paste(Atom target, Atom* type, std::string* bytes)
	{
		XConvertSelection(fDisplay, fClipboard, target, fProperty, fWindow, CurrentTime);
		XEvent event;
		XIfEvent(
		    fDisplay, &event,
		    [](Display*, XEvent* e, XPointer) { return (Bool)(e->type == SelectionNotify); }, NULL);
		if (event.xselection.property == None)
			return false;
		int format;
		unsigned long count, left;
		unsigned char* data = NULL;
		XGetWindowProperty(fDisplay, fWindow, fProperty, 0, 1 << 20, True, AnyPropertyType, type,
		                   &format, &count, &left, &data);
		bytes->assign((const char*)data, count * (format / 8));
		XFree(data);
		return true;
	}

	Display* fDisplay = nullptr;
	Window fWindow = 0;
	Atom fClipboard, fUtf8, fTargets, fProperty;
};

TEST_F(ClipboardX11, ACommitIsWhatXProgramsPaste)
{
	kesto::ChildProcess peer;
	ASSERT_TRUE(peer.Start("clipboard_peer", {"x-commit", "for X programs"}, X11Environment()));
	while (peer.Output().find("committed") == std::string::npos) {
		ASSERT_TRUE(peer.IsRunning()) << peer.Output();
		usleep(1000);
	}
	while (XGetSelectionOwner(fDisplay, fClipboard) == None)
		usleep(1000);

	Atom type;
	std::string bytes;
	ASSERT_TRUE(Paste(fUtf8, &type, &bytes));
	EXPECT_EQ(fUtf8, type);
	EXPECT_EQ("for X programs", bytes);
	ASSERT_TRUE(Paste(XA_STRING, &type, &bytes));
	EXPECT_EQ("for X programs", bytes);
	ASSERT_TRUE(Paste(fTargets, &type, &bytes));
	ASSERT_EQ(XA_ATOM, type);
	const Atom* targets = (const Atom*)bytes.data();
	bool utf8 = false;
	for (size_t i = 0; i < bytes.size() / sizeof(Atom); i++)
		utf8 = utf8 || targets[i] == fUtf8;
	EXPECT_TRUE(utf8);
	// Something it cannot give is refused.
	EXPECT_FALSE(Paste(XInternAtom(fDisplay, "image/png", False), &type, &bytes));
	peer.Kill();
}

TEST_F(ClipboardX11, WhatAnXProgramOffersIsWhatApplicationsFind)
{
	XSetSelectionOwner(fDisplay, fClipboard, fWindow, CurrentTime);
	ASSERT_EQ(fWindow, XGetSelectionOwner(fDisplay, fClipboard));
	XFlush(fDisplay);
	// Answers requests until told to stop by an event sent to itself.
	std::atomic<bool> stop{false};
	std::thread owner([&] {
		while (!stop) {
			XEvent event;
			XNextEvent(fDisplay, &event);
			if (event.type != SelectionRequest)
				continue;
			XSelectionRequestEvent& request = event.xselectionrequest;
			XSelectionEvent reply = {};
			reply.type = SelectionNotify;
			reply.requestor = request.requestor;
			reply.selection = request.selection;
			reply.target = request.target;
			reply.time = request.time;
			reply.property = None;
			if (request.target == fUtf8) {
				const char text[] = "offered by X";
				XChangeProperty(fDisplay, request.requestor, request.property, fUtf8, 8,
				                PropModeReplace, (const unsigned char*)text, sizeof(text) - 1);
				reply.property = request.property;
			}
			XSendEvent(fDisplay, request.requestor, False, 0, (XEvent*)&reply);
			XFlush(fDisplay);
		}
	});
	std::string output;
	int status = kesto::run_command({kesto::binary_path("clipboard_peer"), "x-read"}, &output,
	                                std::chrono::milliseconds(60000), X11Environment());
	stop = true;
	XClientMessageEvent wake = {};
	wake.type = ClientMessage;
	wake.window = fWindow;
	wake.format = 32;
	Display* other = XOpenDisplay(sServer->Display().c_str());
	XSendEvent(other, fWindow, False, 0, (XEvent*)&wake);
	XFlush(other);
	owner.join();
	XCloseDisplay(other);
	EXPECT_EQ(0, status) << output;
	EXPECT_EQ("offered by X\n", output);
}

} // namespace
