#ifndef _DISPLAY_H
#define _DISPLAY_H

#include <Rect.h>
#include <Window.h>

#include <memory>

namespace BPrivate {

class Canvas;
struct IntRect;

// What a backend needs to know to make a window.
struct WindowConfig {
	BRect frame; // content area, screen coordinates
	const char* title = "";
	window_look look = B_TITLED_WINDOW_LOOK;
	window_feel feel = B_NORMAL_WINDOW_FEEL;
	uint32 flags = 0;
};

// The display's side of one BWindow.
class DisplayWindow {
public:
	virtual ~DisplayWindow() {}
	virtual void SetTitle(const char* title) = 0;
	// Content area in screen coordinates; the size is frame.Width() + 1 pixels.
	virtual void SetFrame(BRect frame) = 0;
	virtual void SetFlags(uint32 flags) = 0;
	virtual void Show() = 0;
	virtual void Hide() = 0;
	// Shows the given pixels of the window's framebuffer.
	virtual void Present(const Canvas& canvas, const IntRect& area) = 0;
	virtual void Sync() {}
};

class Display {
public:
	virtual ~Display() {}
	// The backend of this team, chosen once: headless with
	// BEAPI_BACKEND=headless, X11 on DISPLAY otherwise. A display that cannot
	// be opened is reported and the team ends with status 1.
	static Display* Default();

	virtual const char* Name() const = 0;
	virtual std::unique_ptr<DisplayWindow> CreateWindow(BWindow* owner,
	                                                    const WindowConfig& config) = 0;
	virtual BRect ScreenFrame() const = 0;
	// The application's cursor changed (app/private/CursorState.h): every
	// window shows the new one.
	virtual void CursorChanged() {}
	// Copies what the screen shows in area (screen coordinates, inside the
	// frame) as 0xAARRGGBB words; false when the backend has no screen to
	// read, and the caller composes this team's windows itself.
	virtual bool ReadScreen(BRect area, uint32* pixels, int32 wordsPerRow)
	{
		(void)area;
		(void)pixels;
		(void)wordsPerRow;
		return false;
	}
};

Display* create_headless_display();
// NULL when no X server answers.
Display* create_x11_display();

// Writes width x height pixels (0xAARRGGBB words) as an opaque RGB PNG.
status_t write_png(const char* path, const uint32* pixels, int32 width, int32 height,
                   int32 wordsPerRow);

} // namespace BPrivate

#endif // _DISPLAY_H
