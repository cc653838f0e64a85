#ifndef _RECT_H
#define _RECT_H

#include <Point.h>
#include <SupportDefs.h>

#include <math.h>

class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// An invalid rectangle by default, as on the platform.
	BRect() : left(0), top(0), right(-1), bottom(-1) {}
	BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
	BRect(BPoint leftTop, BPoint rightBottom)
	    : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
	{
	}

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}
	void PrintToStream() const;

	BPoint LeftTop() const { return BPoint(left, top); }
	BPoint RightBottom() const { return BPoint(right, bottom); }
	BPoint LeftBottom() const { return BPoint(left, bottom); }
	BPoint RightTop() const { return BPoint(right, top); }
	void SetLeftTop(const BPoint p)
	{
		left = p.x;
		top = p.y;
	}
	void SetRightBottom(const BPoint p)
	{
		right = p.x;
		bottom = p.y;
	}
	void SetLeftBottom(const BPoint p)
	{
		left = p.x;
		bottom = p.y;
	}
	void SetRightTop(const BPoint p)
	{
		right = p.x;
		top = p.y;
	}

	// Transformation
	void InsetBy(BPoint p) { InsetBy(p.x, p.y); }
	void InsetBy(float dx, float dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
	}
	void OffsetBy(BPoint p) { OffsetBy(p.x, p.y); }
	void OffsetBy(float dx, float dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
	}
	void OffsetTo(BPoint p) { OffsetTo(p.x, p.y); }
	void OffsetTo(float x, float y)
	{
		right += x - left;
		bottom += y - top;
		left = x;
		top = y;
	}
	BRect& InsetBySelf(float dx, float dy)
	{
		InsetBy(dx, dy);
		return *this;
	}
	BRect InsetByCopy(float dx, float dy) const
	{
		BRect r(*this);
		r.InsetBy(dx, dy);
		return r;
	}
	BRect& OffsetBySelf(float dx, float dy)
	{
		OffsetBy(dx, dy);
		return *this;
	}
	BRect OffsetByCopy(float dx, float dy) const
	{
		BRect r(*this);
		r.OffsetBy(dx, dy);
		return r;
	}
	BRect OffsetToCopy(float x, float y) const
	{
		BRect r(*this);
		r.OffsetTo(x, y);
		return r;
	}
	BRect OffsetByCopy(BPoint p) const { return OffsetByCopy(p.x, p.y); }
	BRect& OffsetBySelf(BPoint p) { return OffsetBySelf(p.x, p.y); }
	BRect OffsetToCopy(BPoint p) const { return OffsetToCopy(p.x, p.y); }
	BRect& OffsetToSelf(float x, float y)
	{
		OffsetTo(x, y);
		return *this;
	}
	BRect& OffsetToSelf(BPoint p) { return OffsetToSelf(p.x, p.y); }
	BRect InsetByCopy(BPoint p) const { return InsetByCopy(p.x, p.y); }
	BRect& InsetBySelf(BPoint p) { return InsetBySelf(p.x, p.y); }

	// Comparison
	bool operator==(BRect r) const
	{
		return left == r.left && right == r.right && top == r.top && bottom == r.bottom;
	}
	bool operator!=(BRect r) const { return !(*this == r); }

	// Intersection and union
	BRect operator&(BRect r) const
	{
		return BRect(max_c(left, r.left), max_c(top, r.top), min_c(right, r.right),
		             min_c(bottom, r.bottom));
	}
	BRect operator|(BRect r) const
	{
		return BRect(min_c(left, r.left), min_c(top, r.top), max_c(right, r.right),
		             max_c(bottom, r.bottom));
	}

	bool IsValid() const { return left <= right && top <= bottom; }
	float Width() const { return right - left; }
	int32 IntegerWidth() const { return (int32)ceilf(right - left); }
	float Height() const { return bottom - top; }
	int32 IntegerHeight() const { return (int32)ceilf(bottom - top); }
	bool Intersects(BRect r) const
	{
		return IsValid() && r.IsValid() &&
		       !(r.left > right || r.right < left || r.top > bottom || r.bottom < top);
	}
	bool Contains(BPoint p) const
	{
		return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
	}
	bool Contains(BRect r) const
	{
		return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
	}
};

#endif // _RECT_H
