#include <Bitmap.h>

#include <View.h>
#include <Window.h>

#include "interface/private/BitmapPrivate.h"
#include "interface/private/Canvas.h"
#include "interface/private/WindowData.h"

#include <string.h>

#include <new>

// The members of BBitmap for the views of bitmaps that accept them. They live
// apart from Bitmap.cpp so that only programs that draw into bitmaps link the
// window and view code.

namespace {

bool is_32_bit(color_space space)
{
	return space == B_RGB32 || space == B_RGBA32;
}

} // namespace

// The window is made when the bitmap first needs it, never shown and never
// run; it starts locked by this thread, as every looper does, and is locked
// through the bitmap only.
bool BBitmap::_MakeWindow()
{
	if (fWindow != NULL)
		return true;
	if (fInitStatus != B_OK || (fFlags & B_BITMAP_ACCEPTS_VIEWS) == 0)
		return false;
	fWindow = new (std::nothrow) BWindow(fBounds, fColorSpace, fFlags, fBytesPerRow);
	if (fWindow == NULL)
		return false;
	BPrivate::delete_bitmap_window = [](BWindow* window) { delete window; };
	fWindow->fWindowData->offscreenPresent = [this](const BPrivate::Canvas& canvas,
	                                                const BPrivate::IntRect& area) {
		_StoreCanvas(&canvas, &area);
	};
	if (fWindow->IsLocked())
		fWindow->Unlock();
	_LoadCanvas();
	return true;
}

void BBitmap::AddChild(BView* view)
{
	if (view != NULL && _MakeWindow())
		fWindow->AddChild(view);
}

bool BBitmap::RemoveChild(BView* view)
{
	return fWindow != NULL && view != NULL && fWindow->RemoveChild(view);
}

int32 BBitmap::CountChildren() const
{
	return fWindow != NULL ? fWindow->CountChildren() : 0;
}

BView* BBitmap::ChildAt(int32 index) const
{
	return fWindow != NULL ? fWindow->ChildAt(index) : NULL;
}

BView* BBitmap::FindView(const char* viewName) const
{
	return fWindow != NULL ? fWindow->FindView(viewName) : NULL;
}

BView* BBitmap::FindView(BPoint point) const
{
	return fWindow != NULL ? fWindow->FindView(point) : NULL;
}

bool BBitmap::Lock()
{
	if (!_MakeWindow() || !fWindow->Lock())
		return false;
	// The bits may have been written while the bitmap was unlocked.
	if (fWindow->CountLocks() == 1)
		_LoadCanvas();
	return true;
}

void BBitmap::Unlock()
{
	if (fWindow == NULL || !fWindow->IsLocked())
		return;
	if (fWindow->CountLocks() == 1)
		fWindow->Flush();
	fWindow->Unlock();
}

bool BBitmap::IsLocked() const
{
	return fWindow != NULL && fWindow->IsLocked();
}

// The views draw into their window's 32-bit surface; these copy it from and
// into the bits.
void BBitmap::_LoadCanvas()
{
	BPrivate::Canvas& canvas = fWindow->fWindowData->canvas;
	const int32 width = min_c(canvas.Width(), fBounds.IntegerWidth() + 1);
	const int32 height = min_c(canvas.Height(), fBounds.IntegerHeight() + 1);
	const color_map* map = system_colors();
	for (int32 y = 0; y < height; y++) {
		uint32* row = canvas.Bits() + (size_t)y * canvas.Width();
		const uint8* bits = fBits + (size_t)y * fBytesPerRow;
		if (is_32_bit(fColorSpace)) {
			memcpy(row, bits, (size_t)width * 4);
			if (fColorSpace == B_RGB32) {
				for (int32 x = 0; x < width; x++)
					row[x] |= 0xff000000;
			}
		} else {
			for (int32 x = 0; x < width; x++)
				row[x] = BPrivate::pack_color(map->color_list[bits[x]]) | 0xff000000;
		}
	}
}

void BBitmap::_StoreCanvas(const void* canvasPointer, const void* areaPointer)
{
	const BPrivate::Canvas& canvas = *(const BPrivate::Canvas*)canvasPointer;
	BPrivate::IntRect area =
	    *(const BPrivate::IntRect*)areaPointer &
	    BPrivate::IntRect(0, 0, min_c(canvas.Width(), fBounds.IntegerWidth() + 1) - 1,
	                      min_c(canvas.Height(), fBounds.IntegerHeight() + 1) - 1);
	if (!area.IsValid())
		return;
	const color_map* map = system_colors();
	for (int32 y = area.top; y <= area.bottom; y++) {
		const uint32* row = canvas.Bits() + (size_t)y * canvas.Width();
		uint8* bits = fBits + (size_t)y * fBytesPerRow;
		if (is_32_bit(fColorSpace)) {
			memcpy(bits + area.left * 4, row + area.left, (size_t)area.Width() * 4);
		} else {
			for (int32 x = area.left; x <= area.right; x++) {
				const rgb_color c = BPrivate::unpack_color(row[x]);
				bits[x] =
				    map->index_map[((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3)];
			}
		}
	}
}
