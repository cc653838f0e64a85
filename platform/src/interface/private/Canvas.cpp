#include "interface/private/Canvas.h"

#include <Bitmap.h>

#include <string.h>

#include <algorithm>
#include <cmath>

namespace BPrivate {

IntRect IntRect::operator&(const IntRect& o) const
{
	return IntRect(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
	               std::min(bottom, o.bottom));
}

IntRect IntRect::operator|(const IntRect& o) const
{
	if (!IsValid())
		return o;
	if (!o.IsValid())
		return *this;
	return IntRect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
	               std::max(bottom, o.bottom));
}

// Coordinates far outside any framebuffer are pulled in, so that rounding
// stays within int32 and a walk along a line or a curve stays short.
static int32 round_coord(float v)
{
	if (!(v > -1e6f))
		v = -1e6f;
	if (v > 1e6f)
		v = 1e6f;
	return (int32)std::floor(v + 0.5f);
}

// How far round a curve a walk of one step a pixel goes: none for a size
// that is no number, and no further than any screen.
static inline float walk_extent(float size)
{
	return size >= 0 ? std::min(size, 25000.0f) : 0;
}

namespace {

// Hands plot each pixel of the line from (x0, y0) to (x1, y1), both ends
// included, one step at a time.
template <class Plot> void walk_line(int32 x0, int32 y0, int32 x1, int32 y1, Plot plot)
{
	int32 dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
	int32 dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
	int32 err = dx + dy;
	for (;;) {
		plot(x0, y0);
		if (x0 == x1 && y0 == y1)
			break;
		int32 e2 = 2 * err;
		if (e2 >= dy) {
			err += dy;
			x0 += sx;
		}
		if (e2 <= dx) {
			err += dx;
			y0 += sy;
		}
	}
}

// The centre and radii of the ellipse in rect as a fill takes them: the
// radii reach half a pixel past the rect's edges.
struct FilledEllipse {
	explicit FilledEllipse(BRect rect)
	    : cx((rect.left + rect.right) / 2), cy((rect.top + rect.bottom) / 2),
	      rx((rect.right - rect.left) / 2 + 0.5f), ry((rect.bottom - rect.top) / 2 + 0.5f)
	{
	}
	float cx, cy, rx, ry;
};

// Hands row the span of pixel centres inside the ellipse, for each row of
// rect within rows 0 to height - 1 that it crosses.
template <class Row> void ellipse_rows(const FilledEllipse& e, BRect rect, int32 height, Row row)
{
	int32 top = std::max<int32>(round_coord(rect.top), 0);
	int32 bottom = std::min<int32>(round_coord(rect.bottom), height - 1);
	for (int32 y = top; y <= bottom; y++) {
		float dy = (y - e.cy) / e.ry;
		if (dy * dy > 1)
			continue;
		float half = e.rx * std::sqrt(1 - dy * dy);
		row(y, round_coord(e.cx - half + 0.25f), round_coord(e.cx + half - 0.25f));
	}
}

} // namespace

IntRect pixel_rect(BRect rect)
{
	return IntRect(round_coord(rect.left), round_coord(rect.top), round_coord(rect.right),
	               round_coord(rect.bottom));
}

Canvas::Canvas(int32 width, int32 height)
{
	Resize(width, height);
}

void Canvas::Resize(int32 width, int32 height)
{
	width = std::max<int32>(width, 0);
	height = std::max<int32>(height, 0);
	std::vector<uint32> pixels(size_t(width) * size_t(height), 0xffffffff);
	for (int32 y = 0; y < std::min(height, fHeight); y++) {
		std::copy(fPixels.begin() + size_t(y) * fWidth,
		          fPixels.begin() + size_t(y) * fWidth + std::min(width, fWidth),
		          pixels.begin() + size_t(y) * width);
	}
	fPixels.swap(pixels);
	fWidth = width;
	fHeight = height;
	ClearClip();
}

uint32 Canvas::PixelAt(int32 x, int32 y) const
{
	if (x < 0 || y < 0 || x >= fWidth || y >= fHeight)
		return 0;
	return fPixels[size_t(y) * fWidth + x];
}

void Canvas::SetClip(const std::vector<IntRect>& rects)
{
	fClip.clear();
	IntRect whole(0, 0, fWidth - 1, fHeight - 1);
	for (const IntRect& r : rects) {
		IntRect c = r & whole;
		if (c.IsValid())
			fClip.push_back(c);
	}
}

void Canvas::SetClip(const IntRect& rect)
{
	SetClip(std::vector<IntRect>{rect});
}

void Canvas::ClearClip()
{
	fClip.clear();
	if (fWidth > 0 && fHeight > 0)
		fClip.push_back(IntRect(0, 0, fWidth - 1, fHeight - 1));
}

bool Canvas::_Visible(int32 x, int32 y) const
{
	for (const IntRect& r : fClip) {
		if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
			return true;
	}
	return false;
}

static inline uint8 clamp8(int v)
{
	return (uint8)(v < 0 ? 0 : (v > 255 ? 255 : v));
}

static inline bool pattern_bit(const pattern& p, int32 x, int32 y, const DrawState& state)
{
	int32 px = (x - state.originX) & 7;
	int32 py = (y - state.originY) & 7;
	return (p.data[py] >> (7 - px)) & 1;
}

// Combines one source colour with one destination pixel by the drawing mode.
// isHigh says whether the source comes from the high colour (or a bitmap's
// opaque pixel); the "low" part of a pattern is left alone in most modes.
void Canvas::_Blend(uint32* dst, rgb_color c, bool isHigh, const DrawState& state)
{
	rgb_color d = unpack_color(*dst);
	rgb_color out = d;
	switch (state.mode) {
	case B_OP_COPY:
		out = c;
		break;
	case B_OP_OVER:
		if (!isHigh)
			return;
		out = c;
		break;
	case B_OP_ERASE:
		if (!isHigh)
			return;
		out = state.low;
		break;
	case B_OP_INVERT:
		if (!isHigh)
			return;
		out.red = 255 - d.red;
		out.green = 255 - d.green;
		out.blue = 255 - d.blue;
		break;
	case B_OP_ADD:
		out.red = clamp8(d.red + c.red);
		out.green = clamp8(d.green + c.green);
		out.blue = clamp8(d.blue + c.blue);
		break;
	case B_OP_SUBTRACT:
		out.red = clamp8(d.red - c.red);
		out.green = clamp8(d.green - c.green);
		out.blue = clamp8(d.blue - c.blue);
		break;
	case B_OP_BLEND:
		out.red = uint8((d.red + c.red) / 2);
		out.green = uint8((d.green + c.green) / 2);
		out.blue = uint8((d.blue + c.blue) / 2);
		break;
	case B_OP_MIN:
		out.red = std::min(d.red, c.red);
		out.green = std::min(d.green, c.green);
		out.blue = std::min(d.blue, c.blue);
		break;
	case B_OP_MAX:
		out.red = std::max(d.red, c.red);
		out.green = std::max(d.green, c.green);
		out.blue = std::max(d.blue, c.blue);
		break;
	case B_OP_SELECT:
		if (!isHigh)
			return;
		if (d.red == state.high.red && d.green == state.high.green && d.blue == state.high.blue)
			out = state.low;
		else if (d.red == state.low.red && d.green == state.low.green && d.blue == state.low.blue)
			out = state.high;
		else
			return;
		break;
	case B_OP_ALPHA: {
		int a = state.srcAlpha == B_CONSTANT_ALPHA ? state.high.alpha : c.alpha;
		if (a == 0)
			return;
		out.red = uint8((c.red * a + d.red * (255 - a) + 127) / 255);
		out.green = uint8((c.green * a + d.green * (255 - a) + 127) / 255);
		out.blue = uint8((c.blue * a + d.blue * (255 - a) + 127) / 255);
		break;
	}
	default:
		out = c;
		break;
	}
	out.alpha = 255;
	*dst = pack_color(out);
}

void Canvas::_Span(int32 y, int32 x0, int32 x1, const pattern& p, const DrawState& state)
{
	if (y < 0 || y >= fHeight)
		return;
	if (x0 > x1)
		std::swap(x0, x1);
	bool solidHigh = true, solidLow = true;
	for (int i = 0; i < 8; i++) {
		solidHigh &= p.data[i] == 0xff;
		solidLow &= p.data[i] == 0x00;
	}
	uint32* row = fPixels.data() + size_t(y) * fWidth;
	for (const IntRect& r : fClip) {
		if (y < r.top || y > r.bottom)
			continue;
		int32 a = std::max(x0, r.left);
		int32 b = std::min(x1, r.right);
		if (a > b)
			continue;
		if (state.mode == B_OP_COPY && (solidHigh || solidLow)) {
			rgb_color c = solidHigh ? state.high : state.low;
			c.alpha = 255;
			std::fill(row + a, row + b + 1, pack_color(c));
			continue;
		}
		for (int32 x = a; x <= b; x++) {
			bool high = pattern_bit(p, x, y, state);
			_Blend(row + x, high ? state.high : state.low, high, state);
		}
	}
}

void Canvas::_Plot(int32 x, int32 y, const pattern& p, const DrawState& state)
{
	if (x < 0 || y < 0 || x >= fWidth || y >= fHeight || !_Visible(x, y))
		return;
	bool high = pattern_bit(p, x, y, state);
	_Blend(fPixels.data() + size_t(y) * fWidth + x, high ? state.high : state.low, high, state);
}

void Canvas::FillRect(const IntRect& rect, const pattern& p, const DrawState& state)
{
	if (!rect.IsValid())
		return;
	int32 top = std::max<int32>(rect.top, 0);
	int32 bottom = std::min<int32>(rect.bottom, fHeight - 1);
	for (int32 y = top; y <= bottom; y++)
		_Span(y, rect.left, rect.right, p, state);
}

void Canvas::StrokeRect(const IntRect& r, const pattern& p, const DrawState& state)
{
	if (!r.IsValid())
		return;
	_Span(r.top, r.left, r.right, p, state);
	if (r.bottom != r.top)
		_Span(r.bottom, r.left, r.right, p, state);
	for (int32 y = r.top + 1; y < r.bottom; y++) {
		_Plot(r.left, y, p, state);
		if (r.right != r.left)
			_Plot(r.right, y, p, state);
	}
}

void Canvas::StrokeLine(int32 x0, int32 y0, int32 x1, int32 y1, const pattern& p,
                        const DrawState& state)
{
	if (y0 == y1) {
		_Span(y0, x0, x1, p, state);
		return;
	}
	walk_line(x0, y0, x1, y1, [&](int32 x, int32 y) { _Plot(x, y, p, state); });
}

void Canvas::LineColor(int32 x0, int32 y0, int32 x1, int32 y1, rgb_color color,
                       const DrawState& state)
{
	DrawState s = state;
	s.high = color;
	StrokeLine(x0, y0, x1, y1, B_SOLID_HIGH, s);
}

void Canvas::FillEllipse(BRect rect, const pattern& p, const DrawState& state)
{
	FilledEllipse e(rect);
	if (e.rx <= 0 || e.ry <= 0)
		return;
	ellipse_rows(e, rect, fHeight,
	             [&](int32 y, int32 x0, int32 x1) { _Span(y, x0, x1, p, state); });
}

void Canvas::StrokeEllipse(BRect rect, const pattern& p, const DrawState& state,
                           const IntRect* limit)
{
	float cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
	float rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
	int32 steps = std::max<int32>(16, int32(walk_extent(rx + ry) * 4));
	int32 px = round_coord(cx + rx), py = round_coord(cy);
	for (int32 i = 1; i <= steps; i++) {
		double t = 2 * M_PI * i / steps;
		int32 x = round_coord(cx + rx * std::cos(t)), y = round_coord(cy + ry * std::sin(t));
		bool inside = limit == NULL || (x >= limit->left && x <= limit->right && y >= limit->top &&
		                                y <= limit->bottom);
		if ((x != px || y != py) && inside)
			_Plot(x, y, p, state);
		px = x;
		py = y;
	}
}

void Canvas::FillTriangle(BPoint a, BPoint b, BPoint c, const pattern& p, const DrawState& state)
{
	BPoint v[3] = {a, b, c};
	// A corner that is no number has no place to fill to.
	for (const BPoint& p : v) {
		if (!std::isfinite(p.x) || !std::isfinite(p.y))
			return;
	}
	std::sort(v, v + 3, [](const BPoint& l, const BPoint& r) { return l.y < r.y; });
	int32 top = std::max<int32>(round_coord(v[0].y), 0);
	int32 bottom = std::min<int32>(round_coord(v[2].y), fHeight - 1);
	for (int32 y = top; y <= bottom; y++) {
		float fy = y;
		// The leftmost and rightmost crossing of the row's centre band.
		float mn = 0, mx = 0;
		bool any = false;
		auto cross = [&](float x) {
			mn = any ? std::min(mn, x) : x;
			mx = any ? std::max(mx, x) : x;
			any = true;
		};
		for (int i = 0; i < 3; i++) {
			BPoint p0 = v[i], p1 = v[(i + 1) % 3];
			if (p0.y == p1.y) {
				if (std::fabs(fy - p0.y) < 0.5f) {
					cross(p0.x);
					cross(p1.x);
				}
				continue;
			}
			float lo = std::min(p0.y, p1.y), hi = std::max(p0.y, p1.y);
			if (fy < lo - 0.5f || fy > hi + 0.5f)
				continue;
			float cy = std::min(std::max(fy, lo), hi);
			cross(p0.x + (p1.x - p0.x) * (cy - p0.y) / (p1.y - p0.y));
		}
		if (!any)
			continue;
		_Span(y, round_coord(mn), round_coord(mx), p, state);
	}
}

static inline int32 device_coord(float v)
{
	return round_coord(v);
}

namespace {

// The pixels a primitive covers within a box of the framebuffer, each marked
// once.
class Mask {
public:
	explicit Mask(const IntRect& box) : fBox(box)
	{
		if (box.IsValid())
			fBits.assign(size_t(box.Width()) * size_t(box.Height()), 0);
	}
	const IntRect& Box() const { return fBox; }
	const std::vector<uint8>& Bits() const { return fBits; }
	void Mark(int32 x, int32 y)
	{
		if (x >= fBox.left && y >= fBox.top && x <= fBox.right && y <= fBox.bottom)
			fBits[size_t(y - fBox.top) * fBox.Width() + (x - fBox.left)] = 1;
	}
	void MarkSpan(int32 y, int32 x0, int32 x1)
	{
		if (y < fBox.top || y > fBox.bottom)
			return;
		x0 = std::max(x0, fBox.left);
		x1 = std::min(x1, fBox.right);
		for (int32 x = x0; x <= x1; x++)
			fBits[size_t(y - fBox.top) * fBox.Width() + (x - fBox.left)] = 1;
	}
	void MarkLine(int32 x0, int32 y0, int32 x1, int32 y1)
	{
		walk_line(x0, y0, x1, y1, [this](int32 x, int32 y) { Mark(x, y); });
	}
	void MarkPolyline(const BPoint* points, size_t count, bool closed)
	{
		if (count == 0)
			return;
		int32 fx = device_coord(points[0].x), fy = device_coord(points[0].y);
		int32 px = fx, py = fy;
		Mark(fx, fy);
		for (size_t i = 1; i < count; i++) {
			int32 x = device_coord(points[i].x), y = device_coord(points[i].y);
			MarkLine(px, py, x, y);
			px = x;
			py = y;
		}
		if (closed)
			MarkLine(px, py, fx, fy);
	}

private:
	IntRect fBox;
	std::vector<uint8> fBits;
};

// The pixels of the framebuffer that points (grown by margin) may cover.
IntRect point_box(const BPoint* points, size_t count, float margin, int32 width, int32 height)
{
	if (count == 0)
		return IntRect();
	float l = points[0].x, t = points[0].y, r = l, b = t;
	for (size_t i = 1; i < count; i++) {
		l = std::min(l, points[i].x);
		r = std::max(r, points[i].x);
		t = std::min(t, points[i].y);
		b = std::max(b, points[i].y);
	}
	return IntRect(device_coord(l - margin), device_coord(t - margin), device_coord(r + margin),
	               device_coord(b + margin)) &
	       IntRect(0, 0, width - 1, height - 1);
}

} // namespace

void Canvas::_PaintMarks(const IntRect& box, const std::vector<uint8>& marks, const pattern& p,
                         const DrawState& state)
{
	if (!box.IsValid())
		return;
	int32 width = box.Width();
	for (int32 y = box.top; y <= box.bottom; y++) {
		const uint8* row = marks.data() + size_t(y - box.top) * width;
		int32 x = 0;
		while (x < width) {
			if (!row[x]) {
				x++;
				continue;
			}
			int32 start = x;
			while (x < width && row[x])
				x++;
			_Span(y, box.left + start, box.left + x - 1, p, state);
		}
	}
}

void Canvas::StrokePolyline(const BPoint* points, int32 count, bool closed, const pattern& p,
                            const DrawState& state)
{
	if (points == NULL || count <= 0)
		return;
	Mask mask(point_box(points, count, 1, fWidth, fHeight));
	mask.MarkPolyline(points, count, closed);
	_PaintMarks(mask.Box(), mask.Bits(), p, state);
}

// Marks the pixel centres inside the contours, row by row, by the even-odd
// rule.
// halfOpen takes the pixels whose centres lie in [left, right) of each
// crossing pair, as rows are; otherwise both ends are taken.
static void mark_interior(const std::vector<std::vector<BPoint>>& contours, int32 height,
                          Mask* mask, bool halfOpen = false)
{
	float top = 1e30f, bottom = -1e30f;
	for (const std::vector<BPoint>& c : contours) {
		for (const BPoint& pt : c) {
			top = std::min(top, pt.y);
			bottom = std::max(bottom, pt.y);
		}
	}
	if (top > bottom)
		return;
	int32 y0 = std::max<int32>(device_coord(top), 0);
	int32 y1 = std::min<int32>(device_coord(bottom), height - 1);
	std::vector<float> xs;
	for (int32 y = y0; y <= y1; y++) {
		xs.clear();
		float fy = y;
		for (const std::vector<BPoint>& c : contours) {
			size_t n = c.size();
			if (n < 3)
				continue;
			for (size_t i = 0; i < n; i++) {
				BPoint a = c[i], b = c[(i + 1) % n];
				if ((fy >= a.y && fy < b.y) || (fy >= b.y && fy < a.y)) {
					float x = a.x + (b.x - a.x) * (fy - a.y) / (b.y - a.y);
					// Points that are no numbers cross nowhere.
					xs.push_back(std::isfinite(x) ? x : (x > 0 ? 1e6f : -1e6f));
				}
			}
		}
		std::sort(xs.begin(), xs.end());
		for (size_t i = 0; i + 1 < xs.size(); i += 2) {
			float from = std::min(std::max(xs[i], -1e6f), 1e6f);
			float to = std::min(std::max(xs[i + 1], -1e6f), 1e6f);
			mask->MarkSpan(y, (int32)std::ceil(from),
			               halfOpen ? (int32)std::ceil(to) - 1 : (int32)std::floor(to));
		}
	}
}

void Canvas::FillContours(const std::vector<std::vector<BPoint>>& contours, const pattern& p,
                          const DrawState& state)
{
	IntRect box;
	for (const std::vector<BPoint>& c : contours)
		box = box | point_box(c.data(), c.size(), 1, fWidth, fHeight);
	Mask mask(box);
	mark_interior(contours, fHeight, &mask);
	for (const std::vector<BPoint>& c : contours)
		mask.MarkPolyline(c.data(), c.size(), true);
	_PaintMarks(mask.Box(), mask.Bits(), p, state);
}

// The angle of a point of the ellipse, in degrees from 0 to 360, measured
// on the circle the ellipse is stretched from.
static float ellipse_angle(float dx, float dy, float rx, float ry)
{
	float a = std::atan2(-dy / std::max(ry, 0.5f), dx / std::max(rx, 0.5f)) * 180 / float(M_PI);
	return a < 0 ? a + 360 : a;
}

static bool angle_within(float a, float start, float arc)
{
	if (arc >= 360 || arc <= -360)
		return true;
	if (arc < 0) {
		start += arc;
		arc = -arc;
	}
	start = std::fmod(start, 360.0f);
	if (start < 0)
		start += 360;
	float d = a - start;
	if (d < 0)
		d += 360;
	return d <= arc + 1e-3f;
}

// The outline of the ellipse in rect as points, one per step, in device
// pixels; only those within the arc.
static void arc_points(BRect rect, float start, float arc, std::vector<BPoint>* out)
{
	float cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
	float rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
	int32 steps = std::max<int32>(16, int32(walk_extent(rx + ry) * 4));
	float from = start, sweep = arc;
	if (sweep < 0) {
		from += sweep;
		sweep = -sweep;
	}
	if (sweep > 360)
		sweep = 360;
	int32 n = std::max<int32>(1, int32(steps * sweep / 360));
	for (int32 i = 0; i <= n; i++) {
		double t = (from + sweep * i / n) * M_PI / 180;
		out->push_back(BPoint(cx + rx * std::cos(t), cy - ry * std::sin(t)));
	}
}

void append_arc(BRect rect, float start, float arc, std::vector<BPoint>* out)
{
	if (std::isfinite(start) && std::isfinite(arc))
		arc_points(rect, start, arc, out);
}

void Canvas::StrokeWide(const std::vector<std::vector<BPoint>>& figures,
                        const std::vector<bool>& closed, float width, const pattern& p,
                        const DrawState& state)
{
	if (!(width > 0))
		return;
	width = std::min(width, 1e4f);
	float half = width / 2;
	IntRect box;
	for (const std::vector<BPoint>& figure : figures)
		box = box | point_box(figure.data(), figure.size(), half + 1, fWidth, fHeight);
	Mask mask(box);
	auto disc = [&](BPoint c) {
		if (!std::isfinite(c.x) || !std::isfinite(c.y))
			return;
		int32 y0 = std::max<int32>(device_coord(c.y - half), box.top);
		int32 y1 = std::min<int32>(device_coord(c.y + half), box.bottom);
		// The pixel centres strictly inside the pen's circle.
		for (int32 y = y0; y <= y1; y++) {
			float dy = y - c.y;
			if (dy * dy >= half * half)
				continue;
			float across = std::sqrt(half * half - dy * dy);
			float from = std::min(std::max(c.x - across, -1e6f), 1e6f);
			float to = std::min(std::max(c.x + across, -1e6f), 1e6f);
			int32 first = (int32)std::floor(from) + 1, last = (int32)std::ceil(to) - 1;
			mask.MarkSpan(y, first, last);
		}
	};
	auto fill = [&](std::vector<BPoint> polygon) {
		for (const BPoint& pt : polygon) {
			if (!std::isfinite(pt.x) || !std::isfinite(pt.y))
				return;
		}
		mark_interior({std::move(polygon)}, fHeight, &mask, true);
	};
	// A round cap or join is the pen's circle about the point; a square one
	// (or a lone point's) the pen's square.
	auto square = [&](BPoint c) {
		fill({BPoint(c.x - half, c.y - half), BPoint(c.x + half, c.y - half),
		      BPoint(c.x + half, c.y + half), BPoint(c.x - half, c.y + half)});
	};
	for (size_t f = 0; f < figures.size(); f++) {
		// Repeated points make no segment and turn nothing.
		std::vector<BPoint> points;
		for (const BPoint& pt : figures[f]) {
			if (points.empty() || !(pt == points.back()))
				points.push_back(pt);
		}
		bool isClosed = f < closed.size() && closed[f];
		if (isClosed && points.size() > 1 && points.front() == points.back())
			points.pop_back();
		size_t count = points.size();
		if (count == 0)
			continue;
		if (count == 1) {
			if (state.lineCap == B_ROUND_CAP)
				disc(points[0]);
			else
				square(points[0]);
			continue;
		}
		size_t segments = isClosed ? count : count - 1;
		auto direction = [&](size_t i) {
			BPoint a = points[i % count], b = points[(i + 1) % count];
			float dx = b.x - a.x, dy = b.y - a.y;
			float length = std::sqrt(dx * dx + dy * dy);
			if (!(length > 0) || !std::isfinite(length))
				return BPoint(0, 0);
			return BPoint(dx / length, dy / length);
		};
		for (size_t i = 0; i < segments; i++) {
			BPoint a = points[i], b = points[(i + 1) % count];
			BPoint u = direction(i);
			if (u == BPoint(0, 0))
				continue;
			BPoint normal(-u.y * half, u.x * half);
			// A butt end reaches half a pixel past the end point, so that it
			// covers the end pixel as a thin line does; a square one half
			// the pen further.
			bool firstEnd = !isClosed && i == 0, lastEnd = !isClosed && i + 1 == segments;
			auto reach = [&](bool isEnd) {
				if (isEnd)
					return state.lineCap == B_SQUARE_CAP ? half : 0.5f;
				return state.lineJoin == B_SQUARE_JOIN ? half : 0.0f;
			};
			BPoint from = a - BPoint(u.x * reach(firstEnd), u.y * reach(firstEnd));
			BPoint to = b + BPoint(u.x * reach(lastEnd), u.y * reach(lastEnd));
			fill({from + normal, to + normal, to - normal, from - normal});
			if (state.lineCap == B_ROUND_CAP) {
				if (firstEnd)
					disc(a);
				if (lastEnd)
					disc(b);
			}
			// The joint at a, with the segment before it.
			if (!isClosed && i == 0)
				continue;
			BPoint before = direction(i + count - 1);
			if (before == BPoint(0, 0))
				continue;
			switch (state.lineJoin) {
			case B_ROUND_JOIN:
				disc(a);
				break;
			case B_MITER_JOIN:
			case B_BEVEL_JOIN: {
				BPoint n1(-before.y * half, before.x * half);
				// The outer side of the turn, away from where it goes on.
				float side = n1.x * u.x + n1.y * u.y > 0 ? -1.0f : 1.0f;
				BPoint p1 = a + BPoint(n1.x * side, n1.y * side);
				BPoint p2 = a + BPoint(normal.x * side, normal.y * side);
				// The miter's tip lies along the two normals' mean; its
				// length over the pen width is 1 / cos of half their angle.
				BPoint mean(before.y * -1 + u.y * -1, before.x + u.x);
				float meanLength = std::sqrt(mean.x * mean.x + mean.y * mean.y);
				float cosHalf = meanLength / 2;
				if (state.lineJoin == B_MITER_JOIN && cosHalf > 1e-4f &&
				    1 / cosHalf <= state.miterLimit) {
					float tip = half / cosHalf / meanLength * side;
					fill({a, p1, a + BPoint(mean.x * tip, mean.y * tip), p2});
				} else {
					fill({a, p1, p2});
				}
				break;
			}
			default:
				// A butt joint is the bands alone; a square one the bands
				// reaching half the pen past it.
				break;
			}
		}
	}
	_PaintMarks(mask.Box(), mask.Bits(), p, state);
}

void Canvas::StrokeArc(BRect rect, float start, float arc, const pattern& p, const DrawState& state)
{
	if (!(arc != 0) || !std::isfinite(start) || !std::isfinite(arc))
		return;
	std::vector<BPoint> points;
	arc_points(rect, start, arc, &points);
	Mask mask(point_box(points.data(), points.size(), 1, fWidth, fHeight));
	for (const BPoint& pt : points)
		mask.Mark(device_coord(pt.x), device_coord(pt.y));
	_PaintMarks(mask.Box(), mask.Bits(), p, state);
}

void Canvas::FillArc(BRect rect, float start, float arc, const pattern& p, const DrawState& state)
{
	if (!(arc != 0) || !std::isfinite(start) || !std::isfinite(arc))
		return;
	FilledEllipse e(rect);
	BPoint corners[2] = {rect.LeftTop(), rect.RightBottom()};
	Mask mask(point_box(corners, 2, 1, fWidth, fHeight));
	ellipse_rows(e, rect, fHeight, [&](int32 y, int32 x0, int32 x1) {
		for (int32 x = std::max<int32>(x0, 0); x <= std::min<int32>(x1, fWidth - 1); x++) {
			if (angle_within(ellipse_angle(x - e.cx, y - e.cy, e.rx, e.ry), start, arc))
				mask.Mark(x, y);
		}
	});
	std::vector<BPoint> points;
	arc_points(rect, start, arc, &points);
	for (const BPoint& pt : points)
		mask.Mark(device_coord(pt.x), device_coord(pt.y));
	_PaintMarks(mask.Box(), mask.Bits(), p, state);
}

void append_bezier(const BPoint p[4], std::vector<BPoint>* out)
{
	float length = 0;
	for (int i = 0; i < 3; i++) {
		float dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
		length += std::sqrt(dx * dx + dy * dy);
	}
	int32 steps =
	    std::isfinite(length) ? std::max<int32>(1, int32(std::min(length / 2, 512.0f))) : 1;
	for (int32 i = 1; i <= steps; i++) {
		float t = float(i) / steps, u = 1 - t;
		float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
		out->push_back(BPoint(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
		                      a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y));
	}
}

void Canvas::InvertRect(const IntRect& rect)
{
	DrawState s;
	s.mode = B_OP_INVERT;
	FillRect(rect, B_SOLID_HIGH, s);
}

// One source pixel of a bitmap: its colour and whether it is transparent.
static inline rgb_color bitmap_pixel(const uint8* row, int32 x, color_space space,
                                     const color_map* map, bool* transparent)
{
	rgb_color c = {0, 0, 0, 255};
	*transparent = false;
	switch (space) {
	case B_CMAP8: {
		uint8 index = row[x];
		c = map->color_list[index];
		c.alpha = 255;
		if (index == B_TRANSPARENT_MAGIC_CMAP8) {
			*transparent = true;
			c.alpha = 0;
		}
		break;
	}
	case B_RGB32:
	case B_RGBA32: {
		const uint8* p = row + x * 4;
		c.blue = p[0];
		c.green = p[1];
		c.red = p[2];
		c.alpha = space == B_RGBA32 ? p[3] : 255;
		uint32 word = uint32(p[0]) | (uint32(p[1]) << 8) | (uint32(p[2]) << 16);
		if (word == (B_TRANSPARENT_MAGIC_RGBA32 & 0x00ffffff) && (space == B_RGB32 || p[3] == 0)) {
			*transparent = true;
			c.alpha = 0;
		} else if (space == B_RGBA32 && c.alpha == 0) {
			*transparent = true;
		}
		break;
	}
	case B_GRAY8:
		c.red = c.green = c.blue = row[x];
		break;
	case B_RGB24: {
		const uint8* p = row + x * 3;
		c.blue = p[0];
		c.green = p[1];
		c.red = p[2];
		break;
	}
	default:
		break;
	}
	return c;
}

void Canvas::CopyPixels(const IntRect& src, const IntRect& dst, const IntRect& from)
{
	IntRect source = src & IntRect(0, 0, fWidth - 1, fHeight - 1);
	if (!src.IsValid() || !dst.IsValid() || !source.IsValid())
		return;
	// A snapshot, so that overlapping rectangles copy what was there.
	std::vector<uint32> copy(size_t(source.Width()) * source.Height());
	for (int32 y = source.top; y <= source.bottom; y++) {
		memcpy(&copy[size_t(y - source.top) * source.Width()],
		       &fPixels[size_t(y) * fWidth + source.left], size_t(source.Width()) * 4);
	}
	IntRect target = dst & IntRect(0, 0, fWidth - 1, fHeight - 1);
	for (int32 y = target.top; y <= target.bottom; y++) {
		int32 sy = src.top + int32(int64(y - dst.top) * src.Height() / dst.Height());
		for (int32 x = target.left; x <= target.right; x++) {
			int32 sx = src.left + int32(int64(x - dst.left) * src.Width() / dst.Width());
			bool inside = sx >= from.left && sx <= from.right && sy >= from.top &&
			              sy <= from.bottom && sx >= source.left && sx <= source.right &&
			              sy >= source.top && sy <= source.bottom;
			if (inside && _Visible(x, y)) {
				fPixels[size_t(y) * fWidth + x] =
				    copy[size_t(sy - source.top) * source.Width() + (sx - source.left)];
			}
		}
	}
}

void Canvas::DrawBitmap(const BBitmap* bitmap, BRect src, BRect dst, const DrawState& state)
{
	if (bitmap == NULL || bitmap->Bits() == NULL)
		return;
	BRect bounds = bitmap->Bounds();
	int32 bw = bounds.IntegerWidth() + 1, bh = bounds.IntegerHeight() + 1;
	color_space space = bitmap->ColorSpace();
	const color_map* map = space == B_CMAP8 ? system_colors() : NULL;
	if (space == B_CMAP8 && map == NULL)
		return;
	const uint8* bits = (const uint8*)bitmap->Bits();
	int32 bpr = bitmap->BytesPerRow();

	IntRect d = pixel_rect(dst);
	if (!d.IsValid())
		return;
	// Source pixels relative to the bitmap's own origin.
	float sx0 = src.left - bounds.left, sy0 = src.top - bounds.top;
	float sw = src.Width() + 1, sh = src.Height() + 1;
	float dw = d.Width(), dh = d.Height();
	for (const IntRect& clip : fClip) {
		IntRect area = d & clip;
		if (!area.IsValid())
			continue;
		for (int32 y = area.top; y <= area.bottom; y++) {
			int32 sy = int32(std::floor(sy0 + (y - d.top) * sh / dh + 1e-4f));
			if (sy < 0 || sy >= bh)
				continue;
			const uint8* row = bits + size_t(sy) * bpr;
			uint32* out = fPixels.data() + size_t(y) * fWidth;
			for (int32 x = area.left; x <= area.right; x++) {
				int32 sx = int32(std::floor(sx0 + (x - d.left) * sw / dw + 1e-4f));
				if (sx < 0 || sx >= bw)
					continue;
				bool transparent;
				rgb_color c = bitmap_pixel(row, sx, space, map, &transparent);
				if (transparent && state.mode != B_OP_COPY)
					continue;
				if (state.mode == B_OP_ALPHA) {
					DrawState s = state;
					if (state.srcAlpha == B_CONSTANT_ALPHA)
						s.high.alpha = state.high.alpha;
					_Blend(out + x, c, true, s);
				} else if (state.mode == B_OP_COPY) {
					c.alpha = 255;
					out[x] = pack_color(c);
				} else {
					_Blend(out + x, c, true, state);
				}
			}
		}
	}
}

void Canvas::DrawMask(const uint8* mask, int32 width, int32 height, int32 pitch, int32 x0, int32 y0,
                      const DrawState& state)
{
	IntRect area(x0, y0, x0 + width - 1, y0 + height - 1);
	rgb_color high = state.high;
	for (const IntRect& clip : fClip) {
		IntRect a = area & clip;
		if (!a.IsValid())
			continue;
		for (int32 y = a.top; y <= a.bottom; y++) {
			const uint8* m = mask + size_t(y - y0) * pitch;
			uint32* out = fPixels.data() + size_t(y) * fWidth;
			for (int32 x = a.left; x <= a.right; x++) {
				int cov = m[x - x0];
				if (cov == 0)
					continue;
				switch (state.mode) {
				case B_OP_COPY:
				case B_OP_OVER:
				case B_OP_ALPHA: {
					rgb_color under = state.mode == B_OP_COPY ? state.low : unpack_color(out[x]);
					if (state.mode == B_OP_ALPHA)
						cov = cov * high.alpha / 255;
					rgb_color o;
					o.red = uint8((high.red * cov + under.red * (255 - cov) + 127) / 255);
					o.green = uint8((high.green * cov + under.green * (255 - cov) + 127) / 255);
					o.blue = uint8((high.blue * cov + under.blue * (255 - cov) + 127) / 255);
					o.alpha = 255;
					out[x] = pack_color(o);
					break;
				}
				default:
					if (cov >= 128)
						_Blend(out + x, high, true, state);
					break;
				}
			}
		}
	}
}

} // namespace BPrivate
