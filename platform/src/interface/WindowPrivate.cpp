#include "interface/private/WindowPrivate.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>

#include "interface/private/Display.h"
#include "interface/private/WindowData.h"

#include <math.h>
#include <string.h>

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

} // namespace BPrivate
