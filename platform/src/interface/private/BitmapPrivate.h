#ifndef _BITMAP_PRIVATE_H
#define _BITMAP_PRIVATE_H

class BWindow;

namespace BPrivate {

// Deletes the window of a bitmap that accepts views. Set by the code that
// makes such windows (BitmapViews.cpp), so that Bitmap.cpp never refers to
// the window class and programs without views do not link it.
extern void (*delete_bitmap_window)(BWindow* window);

} // namespace BPrivate

#endif // _BITMAP_PRIVATE_H
