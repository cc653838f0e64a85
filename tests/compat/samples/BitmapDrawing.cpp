// Draws into an off-screen bitmap through a view attached to it, and reads
// the result back: exits 0 when the pixels are what was drawn.
#include <interface/Bitmap.h>
#include <interface/View.h>

int main()
{
	BBitmap bitmap(BRect(0, 0, 15, 15), B_RGB32, true);
	if (bitmap.InitCheck() != B_OK)
		return 2;
	BView* view = new BView(bitmap.Bounds(), "canvas", B_FOLLOW_ALL, B_WILL_DRAW);
	bitmap.AddChild(view);
	if (!bitmap.Lock())
		return 3;
	view->SetHighColor(255, 0, 0);
	view->FillRect(BRect(4, 4, 7, 7));
	view->Sync();
	bitmap.Unlock();

	const uint8* bits = (const uint8*)bitmap.Bits();
	const uint8* inside = bits + 5 * bitmap.BytesPerRow() + 5 * 4;
	const uint8* outside = bits + 1 * bitmap.BytesPerRow() + 1 * 4;
	// B_RGB32 is blue, green, red, alpha in memory.
	bool drawn = inside[2] == 255 && inside[1] == 0 && inside[0] == 0;
	bool untouched = outside[2] == 255 && outside[1] == 255 && outside[0] == 255;
	bool attached = bitmap.CountChildren() == 1 && bitmap.ChildAt(0) == view &&
	                bitmap.FindView("canvas") == view && view->Window() != NULL;
	bitmap.RemoveChild(view);
	delete view;
	return drawn && untouched && attached ? 0 : 1;
}
