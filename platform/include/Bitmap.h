#ifndef _BITMAP_H
#define _BITMAP_H

#include <Archivable.h>
#include <GraphicsDefs.h>
#include <Rect.h>

class BMessage;

// A picture in memory: rows of pixels in one colour space, each row padded to
// a multiple of four bytes. Bitmaps that accept views are not supported: such
// a bitmap is invalid (InitCheck() gives B_UNSUPPORTED).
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

private:
	BBitmap(const BBitmap&);
	BBitmap& operator=(const BBitmap&);

	void _InitObject(BRect bounds, color_space colorSpace, uint32 flags, int32 bytesPerRow);
	void _CleanUp();

	uint8* fBits;
	int32 fBitsLength;
	int32 fBytesPerRow;
	color_space fColorSpace;
	BRect fBounds;
	uint32 fFlags;
	status_t fInitStatus;
};

#endif // _BITMAP_H
