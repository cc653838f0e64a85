#ifndef _BITMAP_H
#define _BITMAP_H

#include <Archivable.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BMessage;
class BView;
class BWindow;

// A picture in memory: rows of pixels in one colour space, each row padded to
// a multiple of four bytes. A bitmap made to accept views (B_RGB32, B_RGBA32
// or B_CMAP8) carries views that draw into it while it is locked; what they
// drew is in the bits after Sync() or Flush() of a view, or Unlock().
class BBitmap : public BArchivable {
public:
	BBitmap(BRect bounds, uint32 flags, color_space colorSpace,
	        int32 bytesPerRow = B_ANY_BYTES_PER_ROW);
	BBitmap(BRect bounds, color_space colorSpace, bool acceptsViews = false,
	        bool needsContiguous = false);
	BBitmap(const BBitmap* source, bool acceptsViews = false, bool needsContiguous = false);
	BBitmap(BMessage* data);
	virtual ~BBitmap();

	// Archiving: "class", "_frame", "_cspace", "_bmflags", "_rowbytes", "_data".
	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* data, bool deep = true) const;

	status_t InitCheck() const;
	bool IsValid() const;

	void* Bits() const;
	int32 BitsLength() const;
	int32 BytesPerRow() const;
	color_space ColorSpace() const;
	BRect Bounds() const;
	uint32 Flags() const;

	// Copies length bytes of data, in colorSpace, into the bitmap starting at
	// byte offset. B_RGB32/B_RGBA32 data is converted into a B_CMAP8 bitmap
	// through the system colour map and B_CMAP8 data into 32-bit bitmaps;
	// other conversions are ignored.
	void SetBits(const void* data, int32 length, int32 offset, color_space colorSpace);

	// Views of a bitmap that accepts them; the bitmap deletes those still
	// attached when it goes.
	void AddChild(BView* view);
	bool RemoveChild(BView* view);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* viewName) const;
	BView* FindView(BPoint point) const;
	bool Lock();
	void Unlock();
	bool IsLocked() const;

private:
	BBitmap(const BBitmap&);
	BBitmap& operator=(const BBitmap&);

	void _InitObject(BRect bounds, color_space colorSpace, uint32 flags, int32 bytesPerRow);
	void _CleanUp();
	bool _MakeWindow();
	void _LoadCanvas();
	void _StoreCanvas(const void* canvas, const void* area);

	uint8* fBits;
	int32 fBitsLength;
	int32 fBytesPerRow;
	color_space fColorSpace;
	BRect fBounds;
	uint32 fFlags;
	status_t fInitStatus;
	BWindow* fWindow;
};

#endif // _BITMAP_H
