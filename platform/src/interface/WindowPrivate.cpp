#include "interface/private/WindowPrivate.h"

#include <AppDefs.h>
#include <Bitmap.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>

#include "interface/private/Display.h"
#include "interface/private/TestHooks.h"
#include "interface/private/WindowData.h"

#include <math.h>
#include <string.h>

#include <algorithm>

class BWindow::Private {
public:
	static BWindow::Data* DataOf(BWindow* window) { return window->fWindowData; }
	static void StartPulse(BWindow* window)
	{
		BWindow::Data* d = window->fWindowData;
		d->wantsPulse = true;
		if (!d->running || d->pulse != NULL || d->pulseRate <= 0)
			return;
		BMessage pulse(B_PULSE);
		d->pulse.reset(new BMessageRunner(BMessenger(window), &pulse, d->pulseRate));
	}
	static void DrawPending(BWindow* window)
	{
		window->_DrawPending();
		window->_PresentPending();
	}
};

namespace BPrivate {

void start_window_pulse(BWindow* window)
{
	BWindow::Private::StartPulse(window);
}

status_t update_window_now(BWindow* window)
{
	if (window == NULL)
		return B_BAD_VALUE;
	if (!window->Lock())
		return B_ERROR;
	BWindow::Private::DrawPending(window);
	window->Unlock();
	return B_OK;
}

status_t write_window_png(BWindow* window, const char* path)
{
	if (window == NULL || path == NULL)
		return B_BAD_VALUE;
	if (!window->Lock())
		return B_ERROR;
	BWindow::Private::DrawPending(window);
	const Canvas& canvas = BWindow::Private::DataOf(window)->canvas;
	status_t status =
	    write_png(path, canvas.Bits(), canvas.Width(), canvas.Height(), canvas.Width());
	window->Unlock();
	return status;
}

status_t window_pixel(BWindow* window, int32 x, int32 y, rgb_color* color)
{
	if (window == NULL || color == NULL)
		return B_BAD_VALUE;
	if (!window->Lock())
		return B_ERROR;
	const Canvas& canvas = BWindow::Private::DataOf(window)->canvas;
	status_t status = B_BAD_VALUE;
	if (x >= 0 && y >= 0 && x < canvas.Width() && y < canvas.Height()) {
		*color = unpack_color(canvas.PixelAt(x, y));
		status = B_OK;
	}
	window->Unlock();
	return status;
}

BBitmap* window_picture(BWindow* window, BRect rect)
{
	if (window == NULL || !window->Lock())
		return NULL;
	const Canvas& canvas = BWindow::Private::DataOf(window)->canvas;
	int32 left = std::max((int32)floorf(rect.left), (int32)0);
	int32 top = std::max((int32)floorf(rect.top), (int32)0);
	int32 right = std::min((int32)floorf(rect.right), canvas.Width() - 1);
	int32 bottom = std::min((int32)floorf(rect.bottom), canvas.Height() - 1);
	BBitmap* picture = NULL;
	if (left <= right && top <= bottom) {
		picture = new BBitmap(BRect(0, 0, right - left, bottom - top), B_RGB32);
		uint8* bits = (uint8*)picture->Bits();
		for (int32 y = top; y <= bottom; y++) {
			uint32* row = (uint32*)(bits + (y - top) * picture->BytesPerRow());
			for (int32 x = left; x <= right; x++)
				row[x - left] = canvas.PixelAt(x, y) | 0xff000000;
		}
	}
	window->Unlock();
	return picture;
}

void set_pointer_state(BWindow* window, BPoint where, uint32 buttons)
{
	auto* d = BWindow::Private::DataOf(window);
	std::lock_guard<std::mutex> guard(d->pointerLock);
	d->pointer = where;
	d->buttons = buttons;
}

const char* display_backend_name()
{
	return Display::Default()->Name();
}

status_t copy_window_to_screen(BWindow* window, BRect area, uint32* pixels, int32 wordsPerRow)
{
	if (window == NULL || pixels == NULL)
		return B_BAD_VALUE;
	if (!window->Lock())
		return B_ERROR;
	if (window->IsHidden()) {
		window->Unlock();
		return B_OK;
	}
	const Canvas& canvas = BWindow::Private::DataOf(window)->canvas;
	BRect frame = window->Frame();
	int32 originX = (int32)floorf(frame.left), originY = (int32)floorf(frame.top);
	int32 left = (int32)area.left, top = (int32)area.top;
	int32 right = (int32)area.right, bottom = (int32)area.bottom;
	for (int32 y = 0; y < canvas.Height(); y++) {
		int32 screenY = originY + y;
		if (screenY < top || screenY > bottom)
			continue;
		for (int32 x = 0; x < canvas.Width(); x++) {
			int32 screenX = originX + x;
			if (screenX < left || screenX > right)
				continue;
			pixels[(screenY - top) * wordsPerRow + (screenX - left)] =
			    0xff000000 | canvas.PixelAt(x, y);
		}
	}
	window->Unlock();
	return B_OK;
}

} // namespace BPrivate
