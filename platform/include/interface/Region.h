#ifndef _REGION_H
#define _REGION_H

#include <Rect.h>
#include <SupportDefs.h>

// A rectangle of whole pixels, inclusive on all sides.
typedef struct {
	int32 left;
	int32 top;
	int32 right;
	int32 bottom;
} clipping_rect;

// A set of pixels, kept as non-overlapping rectangles sorted top to bottom,
// then left to right.
class BRegion {
public:
	BRegion();
	BRegion(const BRegion& region);
	BRegion(const BRect rect);
	virtual ~BRegion();

	BRegion& operator=(const BRegion& from);

	BRect Frame() const;
	clipping_rect FrameInt() const;
	BRect RectAt(int32 index);
	clipping_rect RectAtInt(int32 index);
	int32 CountRects();

	void Set(BRect newBounds);
	void Set(clipping_rect newBounds);

	bool Intersects(BRect rect) const;
	bool Intersects(clipping_rect rect) const;
	bool Contains(BPoint point) const;
	bool Contains(int32 x, int32 y);

	void PrintToStream() const;

	void OffsetBy(int32 dh, int32 dv);
	void MakeEmpty();

	void Include(BRect rect);
	void Include(clipping_rect rect);
	void Include(const BRegion* region);

	void Exclude(BRect rect);
	void Exclude(clipping_rect rect);
	void Exclude(const BRegion* region);

	void IntersectWith(const BRegion* region);

private:
	void _Combine(const clipping_rect* rects, int32 count, int op);
	void _Reserve(int32 count);

	int32 fCount;
	int32 fCapacity;
	clipping_rect fBounds;
	clipping_rect* fData;
};

#endif // _REGION_H
