/*
 * Runs a private X server for a test and looks at what appears on it. Start launches the server
 * session, points DISPLAY at it and opens the one Xlib connection that window lookup, geometry and
 * capture share; until then, and again after Stop, those calls report failure. Captured pixels
 * land in a Picture as 0xRRGGBB values, row by row, which WritePng can then save.
 */
#include "VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>

struct VirtualDisplay::XState {
	Display* display = nullptr;
	~XState()
	{
		if (display != nullptr)
			XCloseDisplay(display);
	}
};

namespace {

// Xlib reports protocol errors through a handler that exits by default; a
// window that goes while we look at it must not end the test.
int ignore_x_error(Display*, XErrorEvent*)
{
	// Xlib ignores the returned value; returning at all lets the failed call report its failure to
	// the caller.
	return 0;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME property when that is missing, of
// another type or empty.
std::string window_title(Display* display, Window window)
{
	Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
	Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
	Atom type;
	int format;
	unsigned long count, after;
	unsigned char* data = nullptr;
	std::string title;
	// The length is in 32-bit units, so 1024 reads at most 4096 bytes of title.
	if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
	                       &after, &data) == Success &&
	    data != nullptr && type == utf8) {
		title.assign(reinterpret_cast<char*>(data), count);
	}
	// A property of the wrong type still comes back with a buffer, so this must run outside the
	// branch above.
	if (data != nullptr)
		XFree(data);
	if (!title.empty())
		return title;
	char* name = nullptr;
	if (XFetchName(display, window, &name) && name != nullptr) {
		title = name;
		XFree(name);
	}
	return title;
}

// Depth-first search that tests a window before its children and returns 0 when nothing matches.
Window find_titled(Display* display, Window window, const std::string& title, int depth)
{
	if (window_title(display, window) == title)
		return window;
	// The root is depth 0, so windows down to depth 4 are compared but the children of those are
	// not visited.
	if (depth > 3)
		return 0;
	Window root, parent;
	Window* children = nullptr;
	unsigned int count = 0;
	if (!XQueryTree(display, window, &root, &parent, &children, &count))
		return 0;
	Window found = 0;
	for (unsigned int i = 0; i < count && found == 0; i++) {
		XWindowAttributes attributes;
		// An unmapped child is skipped with its whole subtree, so a title is found only once its
		// window is really showing.
		if (XGetWindowAttributes(display, children[i], &attributes) &&
		    attributes.map_state == IsViewable)
			found = find_titled(display, children[i], title, depth + 1);
	}
	if (children != nullptr)
		XFree(children);
	return found;
}

} // namespace

bool Picture::WritePng(const std::string& path) const
{
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr)
		return false;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
	// libpng reports errors by jumping back here, so a failure in any later png call also ends in
	// this cleanup.
	if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		fclose(file);
		return false;
	}
	png_init_io(png, file);
	png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
	             PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	std::vector<png_byte> row(size_t(width) * 3);
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			// For example, 0x123456 is written as the bytes 0x12, 0x34, 0x56.
			uint32_t p = At(x, y);
			row[x * 3] = (p >> 16) & 0xFF;
			row[x * 3 + 1] = (p >> 8) & 0xFF;
			row[x * 3 + 2] = p & 0xFF;
		}
		png_write_row(png, row.data());
	}
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	// Buffered data may reach the disk only on close, so a full disk can first show up here.
	return fclose(file) == 0;
}

VirtualDisplay::VirtualDisplay() : fX(new XState) {}

VirtualDisplay::~VirtualDisplay()
{
	Stop();
}

std::string VirtualDisplay::Unavailable()
{
	return kesto::XvfbSession::Unavailable();
}

bool VirtualDisplay::Start(const std::string& logDir, std::string* error)
{
	kesto::XvfbSession::Options options;
	options.logDir = logDir;
	if (!fSession.Start(options, error))
		return false;
	fName = fSession.Display();
	// Programs started from this process afterwards inherit the variable and open their windows on
	// this server.
	setenv("DISPLAY", fName.c_str(), 1);

	// The handler applies to the whole process, not just to this connection.
	XSetErrorHandler(ignore_x_error);
	fX->display = XOpenDisplay(fName.c_str());
	if (fX->display == nullptr) {
		*error = "cannot open display " + fName;
		return false;
	}
	return true;
}

void VirtualDisplay::Stop()
{
	// Close the connection before the server goes: Xlib ends the process when it finds a
	// connection broken. Clearing the pointer makes a second Stop harmless and keeps ~XState from
	// closing it again.
	if (fX->display != nullptr) {
		XCloseDisplay(fX->display);
		fX->display = nullptr;
	}
	fSession.Stop();
}

unsigned long VirtualDisplay::FindWindow(const std::string& title)
{
	if (fX->display == nullptr)
		return 0;
	return find_titled(fX->display, DefaultRootWindow(fX->display), title, 0);
}

bool VirtualDisplay::WindowGeometry(unsigned long window, int* x, int* y, int* width, int* height)
{
	if (fX->display == nullptr || window == 0)
		return false;
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(fX->display, window, &attributes))
		return false;
	Window child;
	// The attributes give a position relative to the parent, so the window's own origin is
	// translated to the root instead. A borderless window at (5, 20) inside a borderless frame at
	// (100, 50) yields (105, 70).
	if (!XTranslateCoordinates(fX->display, window, DefaultRootWindow(fX->display), 0, 0, x, y,
	                           &child))
		return false;
	*width = attributes.width;
	*height = attributes.height;
	return true;
}

bool VirtualDisplay::Grab(Picture* picture)
{
	if (fX->display == nullptr)
		return false;
	Screen* screen = DefaultScreenOfDisplay(fX->display);
	return GrabArea(0, 0, WidthOfScreen(screen), HeightOfScreen(screen), picture);
}

bool VirtualDisplay::GrabArea(int x, int y, int width, int height, Picture* picture)
{
	if (fX->display == nullptr || width <= 0 || height <= 0)
		return false;
	// Waits until the server has handled the requests sent on this connection; False keeps queued
	// events.
	XSync(fX->display, False);
	// An area reaching outside the root is a protocol error, which comes back as null because of
	// the installed handler.
	XImage* image = XGetImage(fX->display, DefaultRootWindow(fX->display), x, y, width, height,
	                          AllPlanes, ZPixmap);
	if (image == nullptr)
		return false;
	picture->width = width;
	picture->height = height;
	picture->pixels.assign(size_t(width) * height, 0);
	for (int row = 0; row < height; row++) {
		for (int column = 0; column < width; column++) {
			unsigned long p = XGetPixel(image, column, row);
			// The count of trailing zeros in the mask is the channel's shift: a mask of 0xFF0000
			// gives 16, so 0x123456 yields 0x12. Packing below relies on channels of 8 bits.
			uint32_t r = (p & image->red_mask) >> __builtin_ctzl(image->red_mask);
			uint32_t g = (p & image->green_mask) >> __builtin_ctzl(image->green_mask);
			uint32_t b = (p & image->blue_mask) >> __builtin_ctzl(image->blue_mask);
			picture->pixels[size_t(row) * width + column] = (r << 16) | (g << 8) | b;
		}
	}
	XDestroyImage(image);
	return true;
}
