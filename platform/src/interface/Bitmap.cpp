#include <Bitmap.h>

#include <Message.h>

#include "interface/private/BitmapPrivate.h"
#include "support/private/ArchivableClasses.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <new>

namespace {

// Limits that keep a damaged archive or a wild rectangle from asking for
// gigabytes: 32768 pixels a side, 256 MiB in all.
const int32 kMaxDimension = 32768;
const int64 kMaxBitsLength = 256LL * 1024 * 1024;

// Bits per pixel of a colour space, 0 for one we do not know.
int32 bits_per_pixel(color_space space)
{
	switch (space) {
	case B_RGB32:
	case B_RGBA32:
	case B_RGB32_BIG:
	case B_RGBA32_BIG:
		return 32;
	case B_RGB24:
	case B_RGB24_BIG:
		return 24;
	case B_RGB16:
	case B_RGB15:
	case B_RGBA15:
	case B_RGB16_BIG:
	case B_RGB15_BIG:
	case B_RGBA15_BIG:
		return 16;
	case B_CMAP8:
	case B_GRAY8:
		return 8;
	case B_GRAY1:
		return 1;
	default:
		return 0;
	}
}

// Rows are padded to a multiple of four bytes, as on the platform.
int64 minimal_bytes_per_row(color_space space, int32 width)
{
	return (((int64)bits_per_pixel(space) * width + 31) / 32) * 4;
}

bool is_32_bit(color_space space)
{
	return space == B_RGB32 || space == B_RGBA32;
}

// The spaces a bitmap that accepts views may have: the drawing surface is
// 32-bit and is copied into the bits in these.
bool supports_views(color_space space)
{
	return is_32_bit(space) || space == B_CMAP8;
}

// The pixel count of a rectangle's side, or -1 when it is not a sane one.
int32 pixel_extent(float from, float to)
{
	if (!isfinite(from) || !isfinite(to) || to < from)
		return -1;
	const double extent = ceil((double)to - (double)from) + 1.0;
	if (extent < 1 || extent > kMaxDimension)
		return -1;
	return (int32)extent;
}

} // namespace

void (*BPrivate::delete_bitmap_window)(BWindow* window) = NULL;

namespace {

// The support kit knows no class of this kit: it is told how to make a
// bitmap from an archive as the program starts.
const bool sRegistered = BPrivate::register_archivable_class("BBitmap", BBitmap::Instantiate);

} // namespace

BBitmap::BBitmap(BRect bounds, uint32 flags, color_space colorSpace, int32 bytesPerRow)
    : fBits(NULL), fBitsLength(0), fBytesPerRow(0), fColorSpace(B_NO_COLOR_SPACE), fFlags(0),
      fInitStatus(B_NO_INIT), fWindow(NULL)
{
	_InitObject(bounds, colorSpace, flags, bytesPerRow);
}

BBitmap::BBitmap(BRect bounds, color_space colorSpace, bool acceptsViews, bool needsContiguous)
    : fBits(NULL), fBitsLength(0), fBytesPerRow(0), fColorSpace(B_NO_COLOR_SPACE), fFlags(0),
      fInitStatus(B_NO_INIT), fWindow(NULL)
{
	// The platform's archives of such bitmaps carry flags 1: they are
	// cleared to white when made.
	uint32 flags = B_BITMAP_CLEAR_TO_WHITE;
	if (acceptsViews)
		flags |= B_BITMAP_ACCEPTS_VIEWS;
	if (needsContiguous)
		flags |= B_BITMAP_IS_CONTIGUOUS;
	_InitObject(bounds, colorSpace, flags, B_ANY_BYTES_PER_ROW);
}

BBitmap::BBitmap(const BBitmap* source, bool acceptsViews, bool needsContiguous)
    : fBits(NULL), fBitsLength(0), fBytesPerRow(0), fColorSpace(B_NO_COLOR_SPACE), fFlags(0),
      fInitStatus(B_NO_INIT), fWindow(NULL)
{
	if (source == NULL || !source->IsValid()) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	uint32 flags = source->fFlags & ~(B_BITMAP_ACCEPTS_VIEWS | B_BITMAP_IS_CONTIGUOUS);
	if (acceptsViews)
		flags |= B_BITMAP_ACCEPTS_VIEWS;
	if (needsContiguous)
		flags |= B_BITMAP_IS_CONTIGUOUS;
	_InitObject(source->fBounds, source->fColorSpace, flags, source->fBytesPerRow);
	if (fInitStatus == B_OK)
		memcpy(fBits, source->fBits, fBitsLength);
}

BBitmap::BBitmap(BMessage* data)
    : BArchivable(data), fBits(NULL), fBitsLength(0), fBytesPerRow(0),
      fColorSpace(B_NO_COLOR_SPACE), fFlags(0), fInitStatus(B_NO_INIT), fWindow(NULL)
{
	if (data == NULL) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	BRect frame;
	int32 space = 0;
	if (data->FindRect("_frame", &frame) != B_OK || data->FindInt32("_cspace", &space) != B_OK) {
		fInitStatus = B_BAD_DATA;
		return;
	}
	int32 flags = 0;
	if (data->FindInt32("_bmflags", &flags) != B_OK)
		flags = 0;
	int32 rowBytes = B_ANY_BYTES_PER_ROW;
	if (data->FindInt32("_rowbytes", &rowBytes) != B_OK)
		rowBytes = B_ANY_BYTES_PER_ROW;

	// Views archived with a bitmap are not brought back: the pixels are.
	_InitObject(frame, (color_space)space, (uint32)flags & ~B_BITMAP_ACCEPTS_VIEWS, rowBytes);
	if (fInitStatus != B_OK)
		return;

	const void* bits = NULL;
	ssize_t size = 0;
	if (data->FindData("_data", B_RAW_TYPE, &bits, &size) != B_OK || bits == NULL ||
	    size < fBitsLength) {
		_CleanUp();
		fInitStatus = B_BAD_DATA;
		return;
	}
	memcpy(fBits, bits, fBitsLength);
}

BBitmap::~BBitmap()
{
	_CleanUp();
}

BArchivable* BBitmap::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BBitmap"))
		return NULL;
	BBitmap* bitmap = new (std::nothrow) BBitmap(data);
	if (bitmap != NULL && bitmap->InitCheck() != B_OK) {
		delete bitmap;
		return NULL;
	}
	return bitmap;
}

status_t BBitmap::Archive(BMessage* data, bool deep) const
{
	if (data == NULL)
		return B_BAD_VALUE;
	if (fInitStatus != B_OK)
		return fInitStatus;
	status_t status = BArchivable::Archive(data, deep);
	if (status == B_OK)
		status = data->AddRect("_frame", fBounds);
	if (status == B_OK)
		status = data->AddInt32("_cspace", (int32)fColorSpace);
	if (status == B_OK)
		status = data->AddInt32("_bmflags", (int32)fFlags);
	if (status == B_OK)
		status = data->AddInt32("_rowbytes", fBytesPerRow);
	if (status == B_OK)
		status = data->AddData("_data", B_RAW_TYPE, fBits, fBitsLength);
	return status;
}

status_t BBitmap::InitCheck() const
{
	return fInitStatus;
}

bool BBitmap::IsValid() const
{
	return fInitStatus == B_OK;
}

void* BBitmap::Bits() const
{
	return fBits;
}

int32 BBitmap::BitsLength() const
{
	return fBitsLength;
}

int32 BBitmap::BytesPerRow() const
{
	return fBytesPerRow;
}

color_space BBitmap::ColorSpace() const
{
	return fColorSpace;
}

BRect BBitmap::Bounds() const
{
	return fBounds;
}

uint32 BBitmap::Flags() const
{
	return fFlags;
}

void BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space colorSpace)
{
	if (fInitStatus != B_OK || data == NULL || length <= 0 || offset < 0)
		return;
	const uint8* source = (const uint8*)data;

	if (colorSpace == fColorSpace) {
		if (offset >= fBitsLength)
			return;
		memcpy(fBits + offset, source, min_c(length, fBitsLength - offset));
		return;
	}

	// Conversions go pixel by pixel; data is laid out as a bitmap of our
	// bounds in colorSpace would be (rows padded to four bytes), and offset
	// counts bytes in that layout.
	const int32 width = fBounds.IntegerWidth() + 1;
	const int32 height = fBounds.IntegerHeight() + 1;
	const color_map* map = system_colors();
	if (fColorSpace == B_CMAP8 && is_32_bit(colorSpace)) {
		const int64 sourceRow = minimal_bytes_per_row(colorSpace, width);
		for (int64 at = offset; at + 4 <= (int64)offset + length; at += 4) {
			const int64 y = at / sourceRow;
			const int64 x = (at % sourceRow) / 4;
			if (y >= height)
				break;
			if (x >= width)
				continue;
			const uint8* p = source + (at - offset);
			// Little-endian 32-bit pixels are B, G, R, A in memory.
			uint8 index;
			if ((colorSpace == B_RGBA32 && p[3] == 0) ||
			    (p[0] == B_TRANSPARENT_32_BIT.blue && p[1] == B_TRANSPARENT_32_BIT.green &&
			     p[2] == B_TRANSPARENT_32_BIT.red))
				index = B_TRANSPARENT_MAGIC_CMAP8;
			else
				index = map->index_map[((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3)];
			fBits[y * fBytesPerRow + x] = index;
		}
	} else if (is_32_bit(fColorSpace) && colorSpace == B_CMAP8) {
		const int64 sourceRow = minimal_bytes_per_row(B_CMAP8, width);
		for (int64 at = offset; at < (int64)offset + length; at++) {
			const int64 y = at / sourceRow;
			const int64 x = at % sourceRow;
			if (y >= height)
				break;
			if (x >= width)
				continue;
			const uint8 index = source[at - offset];
			uint8* p = fBits + y * fBytesPerRow + x * 4;
			if (index == B_TRANSPARENT_MAGIC_CMAP8) {
				const rgb_color t = B_TRANSPARENT_32_BIT;
				p[0] = t.blue;
				p[1] = t.green;
				p[2] = t.red;
				p[3] = t.alpha;
			} else {
				const rgb_color c = map->color_list[index];
				p[0] = c.blue;
				p[1] = c.green;
				p[2] = c.red;
				p[3] = 255;
			}
		}
	}
}

void BBitmap::_InitObject(BRect bounds, color_space colorSpace, uint32 flags, int32 bytesPerRow)
{
	_CleanUp();
	fBounds = bounds;
	fColorSpace = colorSpace;
	fFlags = flags;

	if ((flags & B_BITMAP_ACCEPTS_VIEWS) && !supports_views(colorSpace)) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	const int32 width = pixel_extent(bounds.left, bounds.right);
	const int32 height = pixel_extent(bounds.top, bounds.bottom);
	if (width < 0 || height < 0 || bits_per_pixel(colorSpace) == 0) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	const int64 minimalRow = minimal_bytes_per_row(colorSpace, width);
	int64 row = minimalRow;
	if (bytesPerRow != B_ANY_BYTES_PER_ROW) {
		if (bytesPerRow < minimalRow) {
			fInitStatus = B_BAD_VALUE;
			return;
		}
		row = bytesPerRow;
	}
	const int64 length = row * height;
	if (length > kMaxBitsLength) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fBits = (uint8*)malloc(length);
	if (fBits == NULL) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fBytesPerRow = (int32)row;
	fBitsLength = (int32)length;

	uint8 fill = 0;
	if (flags & B_BITMAP_CLEAR_TO_WHITE)
		fill = colorSpace == B_CMAP8 ? 63 : 0xff;
	memset(fBits, fill, fBitsLength);
	fInitStatus = B_OK;
	// The window that carries the views comes with the first view, or
	// the first Lock().
}

void BBitmap::_CleanUp()
{
	// Its views go with the window, as on the platform.
	if (fWindow != NULL && BPrivate::delete_bitmap_window != NULL)
		BPrivate::delete_bitmap_window(fWindow);
	fWindow = NULL;
	free(fBits);
	fBits = NULL;
	fBitsLength = 0;
	fBytesPerRow = 0;
	fInitStatus = B_NO_INIT;
}

// #pragma mark - colour spaces

const screen_id B_MAIN_SCREEN_ID = {0};

bool bitmaps_support_space(color_space space, uint32* supportFlags)
{
	uint32 flags = 0;
	if (bits_per_pixel(space) != 0)
		flags |= B_VIEWS_SUPPORT_DRAW_BITMAP;
	if (supports_views(space))
		flags |= B_BITMAPS_SUPPORT_ATTACHED_VIEWS;
	if (supportFlags != NULL)
		*supportFlags = flags;
	return flags != 0;
}

status_t get_pixel_size_for(color_space space, size_t* pixelChunk, size_t* rowAlignment,
                            size_t* pixelsPerChunk)
{
	const int32 bits = bits_per_pixel(space);
	if (bits == 0)
		return B_BAD_VALUE;
	if (pixelChunk != NULL)
		*pixelChunk = bits == 1 ? 1 : (size_t)bits / 8;
	if (rowAlignment != NULL)
		*rowAlignment = 4;
	if (pixelsPerChunk != NULL)
		*pixelsPerChunk = bits == 1 ? 8 : 1;
	return B_OK;
}
