#include "interface/private/Display.h"

#include <AppDefs.h>
#include <Application.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>
#include <Resources.h>

#include "app/private/CursorState.h"
#include "app/private/QuitRequests.h"
#include "interface/private/Canvas.h"
#include "interface/private/InputTranslator.h"
#include "interface/private/MenuTracking.h"
#include "interface/private/WindowPrivate.h"
#include "interface/private/X11Clipboard.h"
#include "interface/private/X11Desktop.h"
#include "interface/private/X11DragAndDrop.h"
#include "interface/private/X11HangUp.h"
#include "support/private/BeepHook.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace BPrivate {

namespace {

class X11Window;

// Motif window manager hints, as the window managers read them.
struct MotifHints {
	unsigned long flags;
	unsigned long functions;
	unsigned long decorations;
	long inputMode;
	unsigned long status;
};

enum {
	kMwmHintsFunctions = 1 << 0,
	kMwmHintsDecorations = 1 << 1,
	kMwmFuncResize = 1 << 1,
	kMwmFuncMove = 1 << 2,
	kMwmFuncMinimize = 1 << 3,
	kMwmFuncMaximize = 1 << 4,
	kMwmFuncClose = 1 << 5,
	kMwmDecorBorder = 1 << 1,
	kMwmDecorResizeH = 1 << 2,
	kMwmDecorTitle = 1 << 3,
	kMwmDecorMenu = 1 << 4,
	kMwmDecorMinimize = 1 << 5,
	kMwmDecorMaximize = 1 << 6
};

class X11Display : public Display {
public:
	X11Display(::Display* display);

	const char* Name() const override { return "x11"; }
	std::unique_ptr<DisplayWindow> CreateWindow(BWindow* owner,
	                                            const WindowConfig& config) override;
	BRect ScreenFrame() const override;
	void CursorChanged() override;
	bool ReadScreen(BRect area, uint32* pixels, int32 wordsPerRow) override;
	// Gives a new window the application's cursor.
	void ShowCursorIn(::Window id);

	::Display* XDisplay() const { return fDisplay; }
	// The whole factor each window is shown at (see scale_factor()).
	int Scale() const { return fScale; }
	Visual* XVisual() const { return fVisual; }
	int Depth() const { return fDepth; }
	::Window Root() const { return fRoot; }

	void Register(::Window id, X11Window* window);
	void Unregister(::Window id);

	// Menu windows take the pointer and the keyboard while they are shown,
	// the one shown last first; when it goes, the one before takes them back.
	void PushGrab(::Window id);
	void PopGrab(::Window id);

	// After a call that may have read events into Xlib's queue from another
	// thread (any call that waits for a reply, and a flush, which reads while
	// the server is slow to take what it is sent): the event thread, asleep
	// on the socket, would not see them. Nothing to do on the event thread.
	void WakeEventThread();
	// XFlush, from any thread.
	void Flush();
	// Once the server is gone, no call into Xlib is made any more.
	bool IsLost() const { return fLost.load(std::memory_order_relaxed); }

	Atom wmProtocols, wmDeleteWindow, motifHints, netWmName, utf8String, netWmIcon, netWmPid,
	    netWmPing;

private:
	void _EventLoop();
	void _Handle(XEvent& event);
	void _Lost();
	static int _IOError(::Display* display);
	static void _IOErrorExit(::Display* display, void* data);
	static int _AfterRequest(::Display* display);

	::Display* fDisplay;
	int fScale = 1;
	int fScreen;
	Visual* fVisual;
	int fDepth;
	::Window fRoot;
	std::mutex fLock;
	std::map<::Window, X11Window*> fWindows;
	// The cursor every window shows; None for the desktop's own.
	Cursor fCursor = None;
	std::mutex fGrabLock;
	std::vector<::Window> fGrabs;
	int fWake = -1;
	std::atomic<std::thread::id> fEventThread{};
	std::atomic<bool> fLost{false};
};

// The display whose requests _AfterRequest follows.
std::atomic<X11Display*> sFollowed{NULL};

class X11Window : public DisplayWindow {
public:
	X11Window(X11Display* display, BWindow* owner, const WindowConfig& config);
	~X11Window() override;

	void SetTitle(const char* title) override;
	void SetFrame(BRect frame) override;
	void SetFlags(uint32 flags) override;
	void Show() override;
	void Hide() override;
	void Present(const Canvas& canvas, const IntRect& area) override;
	void Sync() override;

	// Called on the event thread, with the display's window table locked.
	void HandleEvent(XEvent& event);

private:
	void _SetSizeHints();
	void _SetMotifHints();
	void _SetIcon();
	void _PutImage(int x, int y, int width, int height);
	void _PostMouse(InputEvent::Kind kind, int x, int y, int rootX, int rootY, unsigned int state,
	                float wheelDeltaY = 0);
	void _SetClientHints();
	// A position on the X screen, in the platform's pixels.
	int _Unscaled(int value) const
	{
		return value >= 0 ? value / fScale : -((-value + fScale - 1) / fScale);
	}

	X11Display* fDisplay;
	BWindow* fOwner;
	// The platform's coordinates are pixels: the whole window is shown
	// fScale times larger, and what the server reports is divided back.
	int fScale;
	::Window fWindow;
	GC fGC;
	// A menu: above everything, not managed, holding the grabs while shown.
	bool fMenu;
	bool fGrabbing = false;
	window_look fLook;

	std::mutex fFrontLock;
	// Written under fFrontLock by the window's thread, which alone may read
	// it without the lock; the event thread reads it as the window moves.
	uint32 fFlags;
	BRect fFrame;
	// The window's size on the X screen (fScale times the frame's).
	int fWidth;
	int fHeight;
	std::vector<uint32> fFront;
	// Whether the server has asked for the window's contents yet: what is put
	// into a window before it is first shown on the screen is thrown away, and
	// its first Expose asks for all of it (under fFrontLock).
	bool fExposed = false;
	uint32 fButtons = 0;
};

uint32 modifiers_for(unsigned int state)
{
	uint32 m = 0;
	if (state & ShiftMask)
		m |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
	if (state & ControlMask)
		m |= B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
	// As on the platform's PC keyboard mapping: Alt is Command, the
	// Windows key Option.
	if (state & Mod1Mask)
		m |= B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
	if (state & Mod4Mask)
		m |= B_OPTION_KEY | B_LEFT_OPTION_KEY;
	if (state & LockMask)
		m |= B_CAPS_LOCK;
	if (state & Mod2Mask)
		m |= B_NUM_LOCK;
	return m;
}

// The bits a modifier key itself stands for (0 for other keys). X reports the
// state before the event, so a modifier's own press or release is added here.
uint32 modifier_key_bits(KeySym sym)
{
	switch (sym) {
	case XK_Shift_L:
		return B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
	case XK_Shift_R:
		return B_SHIFT_KEY | B_RIGHT_SHIFT_KEY;
	case XK_Control_L:
		return B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
	case XK_Control_R:
		return B_CONTROL_KEY | B_RIGHT_CONTROL_KEY;
	case XK_Alt_L:
	case XK_Meta_L:
		return B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
	case XK_Alt_R:
	case XK_Meta_R:
	case XK_ISO_Level3_Shift:
		return B_COMMAND_KEY | B_RIGHT_COMMAND_KEY;
	case XK_Super_L:
		return B_OPTION_KEY | B_LEFT_OPTION_KEY;
	case XK_Super_R:
		return B_OPTION_KEY | B_RIGHT_OPTION_KEY;
	default:
		return 0;
	}
}

// The platform's code for a modifier key, whichever physical key X gave the
// modifier to.
int32 modifier_key_code(uint32 bits)
{
	const int32 codes[][2] = {{B_LEFT_SHIFT_KEY, 0x4b},   {B_RIGHT_SHIFT_KEY, 0x56},
	                          {B_LEFT_CONTROL_KEY, 0x5c}, {B_RIGHT_CONTROL_KEY, 0x60},
	                          {B_LEFT_COMMAND_KEY, 0x5d}, {B_RIGHT_COMMAND_KEY, 0x5f},
	                          {B_LEFT_OPTION_KEY, 0x66},  {B_RIGHT_OPTION_KEY, 0x67}};
	for (const auto& code : codes) {
		if (bits & (uint32)code[0])
			return code[1];
	}
	return 0;
}

// The platform's code of a physical key from an X keycode: the server's
// keycodes are the kernel's input codes plus 8 (evdev, as Xorg, Xwayland and
// Xvfb number them); 0 for a key the platform's keyboard has not.
int32 key_code_for(unsigned int keycode)
{
	// Indexed by the kernel's code.
	static const uint8 kCodes[] = {
	    0,    0x01, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e,
	    0x26, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x2e, 0x2f, 0x30, 0x31, 0x32, 0x47, 0x5c,
	    0x3c, 0x3d, 0x3e, 0x3f, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x11, 0x4b, 0x33, 0x4c,
	    0x4d, 0x4e, 0x4f, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x24, 0x5d, 0x5e, 0x3b, 0x02,
	    0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x22, 0x0f, 0x37, 0x38, 0x39, 0x25,
	    0x48, 0x49, 0x4a, 0x3a, 0x58, 0x59, 0x5a, 0x64, 0x65, 0,    0,    0,    0x0c, 0x0d, 0,
	    0,    0,    0,    0,    0,    0,    0x5b, 0x60, 0x23, 0x0e, 0x5f, 0,    0x20, 0x57, 0x21,
	    0x61, 0x63, 0x35, 0x62, 0x36, 0x1f, 0x34, 0,    0,    0,    0,    0,    0,    0,    0x10,
	    0,    0,    0,    0,    0,    0x66, 0x67, 0x68};
	if (keycode < 8 || keycode - 8 >= sizeof(kCodes))
		return 0;
	return kCodes[keycode - 8];
}

// The modifiers after a modifier key went down or up; the two sides of a
// key are not told apart in X's state, so a release clears both.
uint32 modifiers_after(uint32 before, uint32 bits, bool down)
{
	if (down)
		return before | bits;
	uint32 generic = bits & (B_SHIFT_KEY | B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY);
	uint32 cleared = generic;
	if (generic & B_SHIFT_KEY)
		cleared |= B_LEFT_SHIFT_KEY | B_RIGHT_SHIFT_KEY;
	if (generic & B_CONTROL_KEY)
		cleared |= B_LEFT_CONTROL_KEY | B_RIGHT_CONTROL_KEY;
	if (generic & B_COMMAND_KEY)
		cleared |= B_LEFT_COMMAND_KEY | B_RIGHT_COMMAND_KEY;
	if (generic & B_OPTION_KEY)
		cleared |= B_LEFT_OPTION_KEY | B_RIGHT_OPTION_KEY;
	return before & ~cleared;
}

uint32 buttons_for(unsigned int state)
{
	uint32 b = 0;
	if (state & Button1Mask)
		b |= B_PRIMARY_MOUSE_BUTTON;
	if (state & Button3Mask)
		b |= B_SECONDARY_MOUSE_BUTTON;
	if (state & Button2Mask)
		b |= B_TERTIARY_MOUSE_BUTTON;
	return b;
}

uint32 button_bit(unsigned int button)
{
	switch (button) {
	case Button1:
		return B_PRIMARY_MOUSE_BUTTON;
	case Button3:
		return B_SECONDARY_MOUSE_BUTTON;
	case Button2:
		return B_TERTIARY_MOUSE_BUTTON;
	default:
		return 0;
	}
}

// The key's character in the platform's terms: B_* codes for the keys
// without one of their own, otherwise its UTF-8 text.
std::string key_bytes(KeySym sym, const char* text, int length)
{
	static const struct {
		KeySym sym;
		char code;
	} kCodes[] = {{XK_Up, B_UP_ARROW},       {XK_KP_Up, B_UP_ARROW},
	              {XK_Down, B_DOWN_ARROW},   {XK_KP_Down, B_DOWN_ARROW},
	              {XK_Left, B_LEFT_ARROW},   {XK_KP_Left, B_LEFT_ARROW},
	              {XK_Right, B_RIGHT_ARROW}, {XK_KP_Right, B_RIGHT_ARROW},
	              {XK_Home, B_HOME},         {XK_KP_Home, B_HOME},
	              {XK_End, B_END},           {XK_KP_End, B_END},
	              {XK_Page_Up, B_PAGE_UP},   {XK_Page_Down, B_PAGE_DOWN},
	              {XK_Return, B_ENTER},      {XK_KP_Enter, B_ENTER},
	              {XK_Tab, B_TAB},           {XK_ISO_Left_Tab, B_TAB},
	              {XK_Escape, B_ESCAPE},     {XK_BackSpace, B_BACKSPACE},
	              {XK_Delete, B_DELETE},     {XK_KP_Delete, B_DELETE},
	              {XK_Insert, B_INSERT}};
	for (const auto& code : kCodes) {
		if (code.sym == sym)
			return std::string(1, code.code);
	}
	if (sym >= XK_F1 && sym <= XK_F12)
		return std::string(1, (char)B_FUNCTION_KEY);
	std::string out;
	for (int i = 0; i < length; i++) {
		uint8 c = (uint8)text[i];
		// XLookupString gives Latin-1.
		if (c < 0x80) {
			out += (char)c;
		} else {
			out += (char)(0xc0 | (c >> 6));
			out += (char)(0x80 | (c & 0x3f));
		}
	}
	return out;
}

// A high-density screen shows the platform's pixels at a whole factor:
// BEAPI_SCALE (1 to 4) when set, otherwise the desktop's Xft.dpi resource
// divided by 96 and rounded down (2 at 192 dpi), 1 without one.
int scale_factor(::Display* display)
{
	if (const char* text = getenv("BEAPI_SCALE")) {
		char* end = NULL;
		long factor = strtol(text, &end, 10);
		if (end != text && *end == '\0' && factor >= 1 && factor <= 4)
			return (int)factor;
	}
	const char* resources = XResourceManagerString(display);
	if (resources == NULL)
		return 1;
	for (const char* line = resources; line != NULL && *line != '\0';) {
		if (strncmp(line, "Xft.dpi:", 8) == 0) {
			double dpi = strtod(line + 8, NULL);
			if (dpi >= 96 && dpi < 100000)
				return (int)std::min(4.0, floor(dpi / 96));
			return 1;
		}
		line = strchr(line, '\n');
		if (line != NULL)
			line++;
	}
	return 1;
}

X11Display::X11Display(::Display* display) : fDisplay(display)
{
	fScale = scale_factor(display);
	fScreen = DefaultScreen(display);
	fVisual = DefaultVisual(display, fScreen);
	fDepth = DefaultDepth(display, fScreen);
	fRoot = RootWindow(display, fScreen);
	// All in one round trip to the server.
	char* names[] = {(char*)"WM_PROTOCOLS", (char*)"WM_DELETE_WINDOW", (char*)"_MOTIF_WM_HINTS",
	                 (char*)"_NET_WM_NAME", (char*)"UTF8_STRING",      (char*)"_NET_WM_ICON",
	                 (char*)"_NET_WM_PID",  (char*)"_NET_WM_PING"};
	Atom atoms[8] = {};
	XInternAtoms(display, names, 8, False, atoms);
	wmProtocols = atoms[0];
	wmDeleteWindow = atoms[1];
	motifHints = atoms[2];
	netWmName = atoms[3];
	utf8String = atoms[4];
	netWmIcon = atoms[5];
	netWmPid = atoms[6];
	netWmPing = atoms[7];
	// A held key then sends presses only, no release before each repeat.
	// Servers that cannot do it send release and press pairs, which
	// _Handle() joins.
	Bool detectable = False;
	XkbSetDetectableAutoRepeat(display, True, &detectable);
	// Xlib would end the process from whichever thread meets a broken
	// connection; the application quits from its own thread instead.
	XSetIOErrorHandler(_IOError);
	XSetIOErrorExitHandler(display, _IOErrorExit, this);
	fWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	// Every request another thread makes may read events on its way (a
	// reply waited for, an output buffer the server is slow to take).
	sFollowed.store(this);
	XSetAfterFunction(display, _AfterRequest);
	std::thread(&X11Display::_EventLoop, this).detach();
}

int X11Display::_AfterRequest(::Display* display)
{
	X11Display* followed = sFollowed.load();
	if (followed != NULL && followed->fDisplay == display)
		followed->WakeEventThread();
	return 0;
}

int X11Display::_IOError(::Display*)
{
	// Said once, in words, by the application.
	return 0;
}

void X11Display::_IOErrorExit(::Display* display, void* data)
{
	// Xlib keeps the display locked for an exit that does not come: other
	// threads must get through, and find it dead.
	XUnlockDisplay(display);
	static_cast<X11Display*>(data)->_Lost();
}

void X11Display::_Lost()
{
	if (fLost.exchange(true))
		return;
	post_display_lost(DisplayString(fDisplay));
	WakeEventThread();
}

void X11Display::Flush()
{
	XFlush(fDisplay);
	WakeEventThread();
}

void X11Display::WakeEventThread()
{
	if (fWake < 0 || std::this_thread::get_id() == fEventThread.load())
		return;
	uint64_t one = 1;
	ssize_t ignored = write(fWake, &one, sizeof(one));
	(void)ignored;
}

std::unique_ptr<DisplayWindow> X11Display::CreateWindow(BWindow* owner, const WindowConfig& config)
{
	return std::unique_ptr<DisplayWindow>(new X11Window(this, owner, config));
}

BRect X11Display::ScreenFrame() const
{
	return BRect(0, 0, DisplayWidth(fDisplay, fScreen) / fScale - 1,
	             DisplayHeight(fDisplay, fScreen) / fScale - 1);
}

// The root window's pixels, one of every fScale in each direction.
bool X11Display::ReadScreen(BRect area, uint32* pixels, int32 wordsPerRow)
{
	if (IsLost() || fVisual == NULL || fVisual->c_class != TrueColor)
		return false;
	int32 left = (int32)area.left, top = (int32)area.top;
	int32 width = area.IntegerWidth() + 1, height = area.IntegerHeight() + 1;
	if (left < 0 || top < 0 || width <= 0 || height <= 0)
		return false;
	XImage* image = XGetImage(fDisplay, fRoot, left * fScale, top * fScale, width * fScale,
	                          height * fScale, AllPlanes, ZPixmap);
	WakeEventThread();
	if (image == NULL)
		return false;
	auto component = [](unsigned long pixel, unsigned long mask) -> uint32 {
		if (mask == 0)
			return 0;
		int shift = __builtin_ctzl(mask);
		unsigned long value = (pixel & mask) >> shift;
		unsigned long maximum = mask >> shift;
		return (uint32)(value * 255 / maximum);
	};
	for (int32 y = 0; y < height; y++) {
		for (int32 x = 0; x < width; x++) {
			unsigned long pixel = XGetPixel(image, x * fScale, y * fScale);
			pixels[y * wordsPerRow + x] = 0xff000000 | (component(pixel, image->red_mask) << 16) |
			                              (component(pixel, image->green_mask) << 8) |
			                              component(pixel, image->blue_mask);
		}
	}
	XDestroyImage(image);
	return true;
}

// Makes an X cursor from the application's: the platform's bits run from the
// left in each byte, X bitmaps' from the right.
static Cursor make_cursor(::Display* display, ::Window root, const CursorState& state)
{
	if (state.isDefault && !state.hidden && !state.obscured)
		return None;
	unsigned char image[32], mask[32];
	for (int i = 0; i < 32; i++) {
		unsigned char a = state.data[4 + i], m = state.data[36 + i], ra = 0, rm = 0;
		for (int bit = 0; bit < 8; bit++) {
			ra |= ((a >> bit) & 1) << (7 - bit);
			rm |= ((m >> bit) & 1) << (7 - bit);
		}
		image[i] = ra;
		mask[i] = (state.hidden || state.obscured) ? 0 : rm;
	}
	Pixmap source = XCreateBitmapFromData(display, root, (const char*)image, 16, 16);
	Pixmap shape = XCreateBitmapFromData(display, root, (const char*)mask, 16, 16);
	XColor black, white;
	black.red = black.green = black.blue = 0;
	white.red = white.green = white.blue = 0xffff;
	black.flags = white.flags = DoRed | DoGreen | DoBlue;
	Cursor cursor =
	    XCreatePixmapCursor(display, source, shape, &black, &white, state.data[3], state.data[2]);
	XFreePixmap(display, source);
	XFreePixmap(display, shape);
	return cursor;
}

void X11Display::CursorChanged()
{
	if (IsLost())
		return;
	CursorState state = current_cursor();
	std::lock_guard<std::mutex> guard(fLock);
	Cursor previous = fCursor;
	fCursor = make_cursor(fDisplay, fRoot, state);
	for (const auto& window : fWindows) {
		if (fCursor == None)
			XUndefineCursor(fDisplay, window.first);
		else
			XDefineCursor(fDisplay, window.first, fCursor);
	}
	if (previous != None)
		XFreeCursor(fDisplay, previous);
	Flush();
}

void X11Display::ShowCursorIn(::Window id)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fCursor != None)
		XDefineCursor(fDisplay, id, fCursor);
}

void X11Display::Register(::Window id, X11Window* window)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows[id] = window;
}

void X11Display::Unregister(::Window id)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows.erase(id);
}

namespace {

void grab_input(::Display* display, ::Window window)
{
	// Every pointer event and every key goes to the menu, wherever the
	// pointer is: the menus pass on what is another's, and a window that
	// waits in a synchronous Go() need not hear of it.
	XGrabPointer(display, window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
	             GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
	XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
}

} // namespace

void X11Display::PushGrab(::Window id)
{
	if (IsLost())
		return;
	std::lock_guard<std::mutex> guard(fGrabLock);
	fGrabs.push_back(id);
	grab_input(fDisplay, id);
	XFlush(fDisplay);
	// Grabbing waited for the server's replies.
	WakeEventThread();
}

void X11Display::PopGrab(::Window id)
{
	if (IsLost())
		return;
	std::lock_guard<std::mutex> guard(fGrabLock);
	auto it = std::find(fGrabs.begin(), fGrabs.end(), id);
	if (it == fGrabs.end())
		return;
	bool wasTop = it + 1 == fGrabs.end();
	fGrabs.erase(it);
	if (!wasTop)
		return;
	if (fGrabs.empty()) {
		XUngrabPointer(fDisplay, CurrentTime);
		XUngrabKeyboard(fDisplay, CurrentTime);
		XFlush(fDisplay);
		return;
	}
	grab_input(fDisplay, fGrabs.back());
	XFlush(fDisplay);
	WakeEventThread();
}

void X11Display::_EventLoop()
{
	fEventThread.store(std::this_thread::get_id());
	// Asleep until the server sends something or another thread wakes us:
	// no timeout, so an idle application costs nothing here.
	struct pollfd fds[2] = {{ConnectionNumber(fDisplay), POLLIN, 0}, {fWake, POLLIN, 0}};
	int count = fWake >= 0 ? 2 : 1;
	for (;;) {
		if (IsLost())
			return;
		while (XPending(fDisplay) > 0 && !IsLost()) {
			XEvent event;
			XNextEvent(fDisplay, &event);
			_Handle(event);
		}
		if (IsLost())
			return;
		int ready = poll(fds, count, count == 2 ? -1 : 100);
		if (ready < 0) {
			if (errno == EINTR)
				continue;
			_Lost();
			return;
		}
		if (count == 2 && (fds[1].revents & POLLIN)) {
			uint64_t value;
			ssize_t ignored = read(fWake, &value, sizeof(value));
			(void)ignored;
		}
		if (x11_server_hung_up(fds[0])) {
			_Lost();
			return;
		}
	}
}

void X11Display::_Handle(XEvent& event)
{
	if (event.type == KeyRelease && XEventsQueued(fDisplay, QueuedAfterReading) > 0) {
		// Auto-repeat sends a release and a press of the same key at the
		// same time; the key stays down, and the press is a repeat.
		XEvent next;
		XPeekEvent(fDisplay, &next);
		if (next.type == KeyPress && next.xkey.window == event.xkey.window &&
		    next.xkey.keycode == event.xkey.keycode && next.xkey.time == event.xkey.time)
			return;
	}
	if (event.type == MotionNotify) {
		cursor_moved();
		// Only the latest position matters.
		XEvent next;
		while (XCheckTypedWindowEvent(fDisplay, event.xmotion.window, MotionNotify, &next))
			event = next;
	}
	std::lock_guard<std::mutex> guard(fLock);
	auto it = fWindows.find(event.xany.window);
	if (it != fWindows.end())
		it->second->HandleEvent(event);
}

X11Window::X11Window(X11Display* display, BWindow* owner, const WindowConfig& config)
    : fDisplay(display), fOwner(owner), fScale(display->Scale()),
      fMenu(config.feel == kMenuWindowFeel), fLook(config.look), fFlags(config.flags),
      fFrame(config.frame)
{
	::Display* x = display->XDisplay();
	fWidth = ((int)config.frame.Width() + 1) * fScale;
	fHeight = ((int)config.frame.Height() + 1) * fScale;
	fFront.assign(size_t(fWidth) * fHeight, 0xffffffff);

	XSetWindowAttributes attributes;
	attributes.background_pixel = WhitePixel(x, DefaultScreen(x));
	attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
	                        KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask |
	                        EnterWindowMask | LeaveWindowMask;
	attributes.bit_gravity = NorthWestGravity;
	attributes.override_redirect = fMenu ? True : False;
	attributes.save_under = fMenu ? True : False;
	fWindow = XCreateWindow(
	    x, display->Root(), (int)config.frame.left * fScale, (int)config.frame.top * fScale, fWidth,
	    fHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
	    CWBackPixel | CWEventMask | CWBitGravity | CWOverrideRedirect | CWSaveUnder, &attributes);
	fGC = XCreateGC(x, fWindow, 0, NULL);

	SetTitle(config.title);

	// WM_CLASS: the program's file name, and as the class the same name
	// capitalised, as X programs do, so that a desktop entry's
	// StartupWMClass can name it ("kestovar" -> "Kestovar").
	char path[4096];
	ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
	std::string program = "beapp";
	if (n > 0) {
		path[n] = '\0';
		const char* slash = strrchr(path, '/');
		program = slash != NULL ? slash + 1 : path;
	}
	std::string className = program;
	if (!className.empty())
		className[0] = (char)toupper((unsigned char)className[0]);
	XClassHint classHint;
	classHint.res_name = (char*)program.c_str();
	classHint.res_class = (char*)className.c_str();
	XSetClassHint(x, fWindow, &classHint);

	Atom protocols[] = {display->wmDeleteWindow, display->netWmPing};
	XSetWMProtocols(x, fWindow, protocols, 2);
	_SetClientHints();

	_SetSizeHints();
	_SetMotifHints();
	_SetIcon();
	display->Register(fWindow, this);
	if (!fMenu)
		x11_drag_window_added(fWindow, owner);
	display->ShowCursorIn(fWindow);
	XFlush(x);
	// Setting the protocols waited for a reply.
	display->WakeEventThread();
}

X11Window::~X11Window()
{
	if (fGrabbing)
		fDisplay->PopGrab(fWindow);
	fDisplay->Unregister(fWindow);
	x11_drag_window_removed(fWindow);
	if (fDisplay->IsLost())
		return;
	::Display* x = fDisplay->XDisplay();
	XFreeGC(x, fGC);
	XDestroyWindow(x, fWindow);
	fDisplay->Flush();
}

void X11Window::SetTitle(const char* title)
{
	if (fDisplay->IsLost())
		return;
	::Display* x = fDisplay->XDisplay();
	const char* t = title != NULL ? title : "";
	XStoreName(x, fWindow, t);
	XChangeProperty(x, fWindow, fDisplay->netWmName, fDisplay->utf8String, 8, PropModeReplace,
	                (const unsigned char*)t, (int)strlen(t));
	fDisplay->Flush();
}

// Who owns the window, for the window manager: the process and the machine
// it runs on (EWMH asks for both together, so that a hung client can be
// killed), and that it takes the keyboard when it is given it.
void X11Window::_SetClientHints()
{
	::Display* x = fDisplay->XDisplay();
	long pid = getpid();
	XChangeProperty(x, fWindow, fDisplay->netWmPid, XA_CARDINAL, 32, PropModeReplace,
	                (unsigned char*)&pid, 1);
	char host[256];
	if (gethostname(host, sizeof(host)) == 0) {
		host[sizeof(host) - 1] = '\0';
		char* names[] = {host};
		XTextProperty property;
		if (XStringListToTextProperty(names, 1, &property) != 0) {
			XSetWMClientMachine(x, fWindow, &property);
			XFree(property.value);
		}
	}
	if (XWMHints* hints = XAllocWMHints()) {
		hints->flags = InputHint | StateHint;
		hints->input = True;
		hints->initial_state = NormalState;
		XSetWMHints(x, fWindow, hints);
		XFree(hints);
	}
}

void X11Window::_SetSizeHints()
{
	// The event thread moves the frame as the window manager places the
	// window: take it, the size and the flags together.
	BRect frame;
	int width, height;
	uint32 flags;
	{
		std::lock_guard<std::mutex> guard(fFrontLock);
		frame = fFrame;
		width = fWidth;
		height = fHeight;
		flags = fFlags;
	}
	XSizeHints* hints = XAllocSizeHints();
	// The program's own position: a user's (USPosition) there never is.
	hints->flags = PPosition | PSize | PWinGravity;
	hints->x = (int)frame.left * fScale;
	hints->y = (int)frame.top * fScale;
	hints->width = width;
	hints->height = height;
	// The frame names the content area, so the decorations go around it.
	hints->win_gravity = StaticGravity;
	if (flags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE)) {
		hints->flags |= PMinSize | PMaxSize;
		bool fixedW = flags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE);
		bool fixedH = flags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE);
		hints->min_width = fixedW ? width : 1;
		hints->max_width = fixedW ? width : 32767;
		hints->min_height = fixedH ? height : 1;
		hints->max_height = fixedH ? height : 32767;
	}
	XSetWMNormalHints(fDisplay->XDisplay(), fWindow, hints);
	XFree(hints);
}

void X11Window::_SetMotifHints()
{
	MotifHints hints = {};
	hints.flags = kMwmHintsFunctions | kMwmHintsDecorations;
	bool resizable = (fFlags & B_NOT_RESIZABLE) == 0;
	bool zoomable = (fFlags & B_NOT_ZOOMABLE) == 0 && resizable;
	hints.functions = 0;
	if ((fFlags & B_NOT_MOVABLE) == 0)
		hints.functions |= kMwmFuncMove;
	if ((fFlags & B_NOT_MINIMIZABLE) == 0)
		hints.functions |= kMwmFuncMinimize;
	if ((fFlags & B_NOT_CLOSABLE) == 0)
		hints.functions |= kMwmFuncClose;
	if (resizable)
		hints.functions |= kMwmFuncResize;
	if (zoomable)
		hints.functions |= kMwmFuncMaximize;
	switch (fLook) {
	case B_NO_BORDER_WINDOW_LOOK:
		hints.decorations = 0;
		break;
	case B_BORDERED_WINDOW_LOOK:
		hints.decorations = kMwmDecorBorder;
		break;
	default:
		hints.decorations = kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu;
		if ((fFlags & B_NOT_MINIMIZABLE) == 0)
			hints.decorations |= kMwmDecorMinimize;
		if (resizable)
			hints.decorations |= kMwmDecorResizeH;
		if (zoomable)
			hints.decorations |= kMwmDecorMaximize;
		break;
	}
	XChangeProperty(fDisplay->XDisplay(), fWindow, fDisplay->motifHints, fDisplay->motifHints, 32,
	                PropModeReplace, (unsigned char*)&hints, 5);
}

void X11Window::_SetIcon()
{
	// The application's large icon: 32x32 colour-map indices, 255 transparent.
	BResources* resources = BApplication::AppResources();
	if (resources == NULL)
		return;
	size_t size = 0;
	const void* data = resources->LoadResource('ICON', "BEOS:L:STD_ICON", &size);
	const color_map* map = system_colors();
	if (data == NULL || size != 32 * 32 || map == NULL)
		return;
	// At its own size and, on a scaled screen, at the windows' scale too.
	std::vector<unsigned long> icon;
	const uint8* indices = (const uint8*)data;
	for (int s = 1; s <= fScale; s += fScale > 1 ? fScale - 1 : 1) {
		const int side = 32 * s;
		icon.push_back(side);
		icon.push_back(side);
		for (int y = 0; y < side; y++) {
			for (int x = 0; x < side; x++) {
				uint8 index = indices[(y / s) * 32 + x / s];
				rgb_color c = map->color_list[index];
				unsigned long alpha = index == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 255;
				icon.push_back((alpha << 24) | (unsigned long)(c.red << 16) | (c.green << 8) |
				               c.blue);
			}
		}
	}
	XChangeProperty(fDisplay->XDisplay(), fWindow, fDisplay->netWmIcon, XA_CARDINAL, 32,
	                PropModeReplace, (unsigned char*)icon.data(), (int)icon.size());
}

void X11Window::SetFrame(BRect frame)
{
	int width = ((int)frame.Width() + 1) * fScale, height = ((int)frame.Height() + 1) * fScale;
	{
		std::lock_guard<std::mutex> guard(fFrontLock);
		fFrame = frame;
		if (width != fWidth || height != fHeight) {
			std::vector<uint32> front(size_t(width) * height, 0xffffffff);
			for (int y = 0; y < std::min(height, fHeight); y++)
				memcpy(front.data() + size_t(y) * width, fFront.data() + size_t(y) * fWidth,
				       sizeof(uint32) * std::min(width, fWidth));
			fFront.swap(front);
			fWidth = width;
			fHeight = height;
		}
	}
	if (fDisplay->IsLost())
		return;
	_SetSizeHints();
	XMoveResizeWindow(fDisplay->XDisplay(), fWindow, (int)frame.left * fScale,
	                  (int)frame.top * fScale, width, height);
	fDisplay->Flush();
}

void X11Window::SetFlags(uint32 flags)
{
	if (fDisplay->IsLost())
		return;
	{
		// The event thread reads them as the window is configured.
		std::lock_guard<std::mutex> guard(fFrontLock);
		fFlags = flags;
	}
	_SetSizeHints();
	_SetMotifHints();
	fDisplay->Flush();
}

void X11Window::Show()
{
	if (fDisplay->IsLost())
		return;
	XMapRaised(fDisplay->XDisplay(), fWindow);
	fDisplay->Flush();
	if (fMenu && !fGrabbing) {
		fGrabbing = true;
		fDisplay->PushGrab(fWindow);
	}
}

void X11Window::Hide()
{
	if (fGrabbing) {
		fGrabbing = false;
		fDisplay->PopGrab(fWindow);
	}
	if (fDisplay->IsLost())
		return;
	XWithdrawWindow(fDisplay->XDisplay(), fWindow, DefaultScreen(fDisplay->XDisplay()));
	fDisplay->Flush();
}

// Puts part of the front buffer on the screen; fFrontLock must be held.
void X11Window::_PutImage(int x, int y, int width, int height)
{
	if (width <= 0 || height <= 0)
		return;
	::Display* display = fDisplay->XDisplay();
	if (fDisplay->Depth() < 24)
		return;
	XImage* image = XCreateImage(display, fDisplay->XVisual(), fDisplay->Depth(), ZPixmap, 0,
	                             (char*)(fFront.data() + size_t(y) * fWidth + x), width, height, 32,
	                             fWidth * 4);
	if (image == NULL)
		return;
	XPutImage(display, fWindow, fGC, image, 0, 0, x, y, width, height);
	image->data = NULL;
	XDestroyImage(image);
}

void X11Window::Present(const Canvas& canvas, const IntRect& area)
{
	std::lock_guard<std::mutex> guard(fFrontLock);
	const int s = fScale;
	IntRect a = area & IntRect(0, 0, std::min(fWidth / s, canvas.Width()) - 1,
	                           std::min(fHeight / s, canvas.Height()) - 1);
	if (!a.IsValid())
		return;
	for (int32 y = a.top; y <= a.bottom; y++) {
		const uint32* from = canvas.Bits() + size_t(y) * canvas.Width() + a.left;
		uint32* row = fFront.data() + size_t(y) * s * fWidth + size_t(a.left) * s;
		if (s == 1) {
			memcpy(row, from, sizeof(uint32) * a.Width());
			continue;
		}
		// Each pixel s times across, and the row s times down.
		for (int32 x = 0; x < a.Width(); x++)
			for (int k = 0; k < s; k++)
				row[x * s + k] = from[x];
		for (int k = 1; k < s; k++)
			memcpy(row + size_t(k) * fWidth, row, sizeof(uint32) * a.Width() * s);
	}
	if (fDisplay->IsLost() || !fExposed)
		return;
	_PutImage(a.left * s, a.top * s, a.Width() * s, a.Height() * s);
	fDisplay->Flush();
}

void X11Window::Sync()
{
	if (fDisplay->IsLost())
		return;
	XSync(fDisplay->XDisplay(), False);
	fDisplay->WakeEventThread();
}

void X11Window::_PostMouse(InputEvent::Kind kind, int x, int y, int rootX, int rootY,
                           unsigned int state, float wheelDeltaY)
{
	InputEvent input;
	input.kind = kind;
	input.when = system_time();
	input.where = BPoint(_Unscaled(x), _Unscaled(y));
	input.screenWhere = BPoint(_Unscaled(rootX), _Unscaled(rootY));
	input.buttons = fButtons;
	input.modifiers = modifiers_for(state);
	input.wheelDeltaY = wheelDeltaY;
	post_input(fOwner, input);
}

void X11Window::HandleEvent(XEvent& event)
{
	switch (event.type) {
	case Expose: {
		std::lock_guard<std::mutex> guard(fFrontLock);
		fExposed = true;
		IntRect area(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width - 1,
		             event.xexpose.y + event.xexpose.height - 1);
		area = area & IntRect(0, 0, fWidth - 1, fHeight - 1);
		if (area.IsValid())
			_PutImage(area.left, area.top, area.Width(), area.Height());
		if (event.xexpose.count == 0)
			XFlush(fDisplay->XDisplay());
		break;
	}
	case ButtonPress: {
		unsigned int b = event.xbutton.button;
		if (b == Button4 || b == Button5) {
			_PostMouse(InputEvent::kMouseWheel, event.xbutton.x, event.xbutton.y,
			           event.xbutton.x_root, event.xbutton.y_root, event.xbutton.state,
			           b == Button4 ? -1 : 1);
			break;
		}
		fButtons = buttons_for(event.xbutton.state) | button_bit(b);
		_PostMouse(InputEvent::kMouseDown, event.xbutton.x, event.xbutton.y, event.xbutton.x_root,
		           event.xbutton.y_root, event.xbutton.state);
		break;
	}
	case ButtonRelease: {
		unsigned int b = event.xbutton.button;
		if (b == Button4 || b == Button5)
			break;
		fButtons = buttons_for(event.xbutton.state) & ~button_bit(b);
		_PostMouse(InputEvent::kMouseUp, event.xbutton.x, event.xbutton.y, event.xbutton.x_root,
		           event.xbutton.y_root, event.xbutton.state);
		break;
	}
	case MotionNotify:
		fButtons = buttons_for(event.xmotion.state);
		_PostMouse(InputEvent::kMouseMoved, event.xmotion.x, event.xmotion.y, event.xmotion.x_root,
		           event.xmotion.y_root, event.xmotion.state);
		break;
	case KeyPress:
	case KeyRelease: {
		char text[32];
		KeySym sym = NoSymbol;
		int length = XLookupString(&event.xkey, text, sizeof(text), &sym, NULL);
		// X reports the modifiers before the event: a modifier key's own
		// press or release is added here.
		const uint32 before = modifiers_for(event.xkey.state);
		const uint32 bits = modifier_key_bits(sym);
		InputEvent input;
		input.kind = event.type == KeyPress ? InputEvent::kKeyDown : InputEvent::kKeyUp;
		input.when = system_time();
		input.modifiers =
		    bits != 0 ? modifiers_after(before, bits, event.type == KeyPress) : before;
		input.key = bits != 0 ? modifier_key_code(bits) : key_code_for(event.xkey.keycode);
		input.bytes = key_bytes(sym, text, length);
		// What the key gives with no modifier: its keysym at the first level.
		KeySym plain = XLookupKeysym(&event.xkey, 0);
		std::string plainBytes = key_bytes(plain, NULL, 0);
		if (!plainBytes.empty())
			input.rawChar = (uint8)plainBytes[0];
		else if (plain > 0 && plain < 0x80)
			input.rawChar = (int32)plain;
		post_input(fOwner, input);
		break;
	}
	case ClientMessage:
		if (x11_forward_drag_message(event.xclient))
			break;
		if ((Atom)event.xclient.message_type != fDisplay->wmProtocols)
			break;
		if ((Atom)event.xclient.data.l[0] == fDisplay->wmDeleteWindow)
			fOwner->PostMessage(B_QUIT_REQUESTED, fOwner);
		else if ((Atom)event.xclient.data.l[0] == fDisplay->netWmPing) {
			// Alive: the ping goes back to the root window, as EWMH asks.
			XEvent pong = event;
			pong.xclient.window = fDisplay->Root();
			XSendEvent(fDisplay->XDisplay(), fDisplay->Root(), False,
			           SubstructureNotifyMask | SubstructureRedirectMask, &pong);
			XFlush(fDisplay->XDisplay());
		}
		break;
	case ConfigureNotify: {
		int rootX = 0, rootY = 0;
		::Window child;
		XTranslateCoordinates(fDisplay->XDisplay(), fWindow, fDisplay->Root(), 0, 0, &rootX, &rootY,
		                      &child);
		rootX = _Unscaled(rootX);
		rootY = _Unscaled(rootY);
		int width = event.xconfigure.width, height = event.xconfigure.height;
		bool moved, resized;
		{
			std::lock_guard<std::mutex> guard(fFrontLock);
			moved = rootX != (int)fFrame.left || rootY != (int)fFrame.top;
			// A window of fixed size follows only its own requests.
			resized = (width != fWidth || height != fHeight) && (fFlags & B_NOT_RESIZABLE) == 0;
			if (moved)
				fFrame.OffsetTo(rootX, rootY);
		}
		if (moved) {
			BMessage message(B_WINDOW_MOVED);
			message.AddInt64("when", system_time());
			message.AddPoint("where", BPoint(rootX, rootY));
			fOwner->PostMessage(&message, fOwner);
		}
		if (resized) {
			BMessage message(B_WINDOW_RESIZED);
			message.AddInt64("when", system_time());
			message.AddFloat("width", width / fScale - 1);
			message.AddFloat("height", height / fScale - 1);
			fOwner->PostMessage(&message, fOwner);
		}
		break;
	}
	case FocusIn:
	case FocusOut: {
		// Modifier keys let go while another window had the keyboard were
		// not seen here: take the state afresh.
		if (event.type == FocusIn) {
			::Window root, child;
			int rootX, rootY, x, y;
			unsigned int state;
			if (XQueryPointer(fDisplay->XDisplay(), fWindow, &root, &child, &rootX, &rootY, &x, &y,
			                  &state))
				set_modifiers_state(modifiers_for(state));
		}
		BMessage message(B_WINDOW_ACTIVATED);
		message.AddInt64("when", system_time());
		message.AddBool("active", event.type == FocusIn);
		fOwner->PostMessage(&message, fOwner);
		break;
	}
	default:
		break;
	}
}

// The display beep() rings: the application's, which lives as long as it.
std::atomic<X11Display*> sBellDisplay{NULL};

status_t ring_bell()
{
	X11Display* display = sBellDisplay.load();
	if (display == NULL || display->IsLost())
		return B_ERROR;
	XBell(display->XDisplay(), 0);
	XFlush(display->XDisplay());
	return B_OK;
}

} // namespace

Display* create_x11_display()
{
	XInitThreads();
	::Display* display = XOpenDisplay(NULL);
	if (display == NULL)
		return NULL;
	X11Display* x11 = new X11Display(display);
	sBellDisplay.store(x11);
	set_beep_hook(ring_bell);
	install_x11_clipboard();
	install_x11_desktop();
	install_x11_drag_and_drop(x11->Scale());
	return x11;
}

} // namespace BPrivate
