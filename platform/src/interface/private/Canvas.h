#ifndef _CANVAS_H
#define _CANVAS_H

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Rect.h>

#include <vector>

class BBitmap;

namespace BPrivate {

// An integer rectangle, inclusive on all sides, in framebuffer pixels.
struct IntRect {
	int32 left = 0;
	int32 top = 0;
	int32 right = -1;
	int32 bottom = -1;

	IntRect() = default;
	IntRect(int32 l, int32 t, int32 r, int32 b) : left(l), top(t), right(r), bottom(b) {}
	bool IsValid() const { return left <= right && top <= bottom; }
	IntRect operator&(const IntRect& o) const;
	IntRect operator|(const IntRect& o) const;
	int32 Width() const { return right - left + 1; }
	int32 Height() const { return bottom - top + 1; }
};

// Maps a rectangle in window coordinates to the pixels it covers.
IntRect pixel_rect(BRect rect);

// The state drawing calls take from a view.
struct DrawState {
	rgb_color high = {0, 0, 0, 255};
	rgb_color low = {255, 255, 255, 255};
	drawing_mode mode = B_OP_COPY;
	source_alpha srcAlpha = B_PIXEL_ALPHA;
	alpha_function alphaFunc = B_ALPHA_OVERLAY;
	// Device offset of the view's coordinate origin (pattern alignment is
	// relative to it).
	int32 originX = 0;
	int32 originY = 0;
	// How strokes wider than a pixel end and turn.
	cap_mode lineCap = B_BUTT_CAP;
	join_mode lineJoin = B_MITER_JOIN;
	float miterLimit = B_DEFAULT_MITER_LIMIT;
};

// A 32-bit framebuffer (0xAARRGGBB words, B_RGB32 in memory) and the
// primitives drawn into it. Every primitive is clipped to the current clip
// rectangles.
class Canvas {
public:
	Canvas() = default;
	Canvas(int32 width, int32 height);

	void Resize(int32 width, int32 height);
	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }
	uint32* Bits() { return fPixels.data(); }
	const uint32* Bits() const { return fPixels.data(); }
	int32 BytesPerRow() const { return fWidth * 4; }
	uint32 PixelAt(int32 x, int32 y) const;

	// Clipping: a union of rectangles; an empty list clips everything.
	void SetClip(const std::vector<IntRect>& rects);
	void SetClip(const IntRect& rect);
	void ClearClip();

	void FillRect(const IntRect& rect, const pattern& p, const DrawState& state);
	void StrokeRect(const IntRect& rect, const pattern& p, const DrawState& state);
	void StrokeLine(int32 x0, int32 y0, int32 x1, int32 y1, const pattern& p,
	                const DrawState& state);
	void LineColor(int32 x0, int32 y0, int32 x1, int32 y1, rgb_color color, const DrawState& state);
	void FillEllipse(BRect rect, const pattern& p, const DrawState& state);
	// Only the points inside limit are drawn, when one is given.
	void StrokeEllipse(BRect rect, const pattern& p, const DrawState& state,
	                   const IntRect* limit = NULL);
	void FillTriangle(BPoint a, BPoint b, BPoint c, const pattern& p, const DrawState& state);
	void InvertRect(const IntRect& rect);

	// The primitives below take points in device coordinates and paint each
	// pixel they cover once, so that the modes which read the destination see
	// a joint or an outline pixel once.

	// A polyline; closed joins the last point to the first.
	void StrokePolyline(const BPoint* points, int32 count, bool closed, const pattern& p,
	                    const DrawState& state);
	// The pixels inside any number of closed contours by the even-odd rule,
	// with their outlines, so that a filled shape covers the pixels its
	// stroke does, as FillRect and StrokeRect do.
	void FillContours(const std::vector<std::vector<BPoint>>& contours, const pattern& p,
	                  const DrawState& state);
	// Part of the ellipse inscribed in rect, from start degrees (counter-
	// clockwise from the positive x axis, y up on the screen) through arc
	// degrees; FillArc fills the pie slice.
	void StrokeArc(BRect rect, float start, float arc, const pattern& p, const DrawState& state);
	// Figures stroked with a pen width pixels wide, centred on them: each
	// side a band, the ends and joints as the state's cap and join modes.
	void StrokeWide(const std::vector<std::vector<BPoint>>& figures,
	                const std::vector<bool>& closed, float width, const pattern& p,
	                const DrawState& state);
	void FillArc(BRect rect, float start, float arc, const pattern& p, const DrawState& state);

	// Copies the pixels of src that lie within from onto dst, each
	// destination pixel from the source pixel it scales back to; clipped.
	void CopyPixels(const IntRect& src, const IntRect& dst, const IntRect& from);

	// Draws src (in the bitmap's coordinates) scaled onto dst (device pixels).
	void DrawBitmap(const BBitmap* bitmap, BRect src, BRect dst, const DrawState& state);

	// Blends a coverage mask (one byte per pixel) with its top-left corner at
	// (x, y) in the high colour; text is antialiased over the low colour in
	// B_OP_COPY and over the destination otherwise.
	void DrawMask(const uint8* mask, int32 width, int32 height, int32 pitch, int32 x, int32 y,
	              const DrawState& state);

private:
	// Paints the marked pixels of box (one byte per pixel, row by row).
	void _PaintMarks(const IntRect& box, const std::vector<uint8>& marks, const pattern& p,
	                 const DrawState& state);
	void _Span(int32 y, int32 x0, int32 x1, const pattern& p, const DrawState& state);
	void _Plot(int32 x, int32 y, const pattern& p, const DrawState& state);
	void _Blend(uint32* dst, rgb_color color, bool isHigh, const DrawState& state);
	bool _Visible(int32 x, int32 y) const;

	int32 fWidth = 0;
	int32 fHeight = 0;
	std::vector<uint32> fPixels;
	std::vector<IntRect> fClip;
};

// Appends points along the ellipse inscribed in rect from start degrees
// through arc degrees (counter-clockwise, y up on the screen), both ends
// included.
void append_arc(BRect rect, float start, float arc, std::vector<BPoint>* out);

// Appends the points of the cubic Bezier curve from p[0] through p[3], p[0]
// left out, flattened finely enough for whole pixels.
void append_bezier(const BPoint p[4], std::vector<BPoint>* out);

inline uint32 pack_color(rgb_color c)
{
	return (uint32(c.alpha) << 24) | (uint32(c.red) << 16) | (uint32(c.green) << 8) | c.blue;
}

// rgb_color has no comparison operators on the platform, so the layer
// compares colours here.
inline bool same_color(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

inline rgb_color unpack_color(uint32 v)
{
	rgb_color c = {uint8(v >> 16), uint8(v >> 8), uint8(v), uint8(v >> 24)};
	return c;
}

} // namespace BPrivate

#endif // _CANVAS_H
