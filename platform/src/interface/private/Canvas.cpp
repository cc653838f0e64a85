#include "Canvas.h"

#include <Bitmap.h>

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

static int32 round_coord(float v)
{
	return (int32)std::floor(v + 0.5f);
}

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
	int32 dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
	int32 dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
	int32 err = dx + dy;
	for (;;) {
		_Plot(x0, y0, p, state);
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

void Canvas::LineColor(int32 x0, int32 y0, int32 x1, int32 y1, rgb_color color,
                       const DrawState& state)
{
	DrawState s = state;
	s.high = color;
	StrokeLine(x0, y0, x1, y1, B_SOLID_HIGH, s);
}

void Canvas::FillEllipse(BRect rect, const pattern& p, const DrawState& state)
{
	float cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
	float rx = (rect.right - rect.left) / 2 + 0.5f, ry = (rect.bottom - rect.top) / 2 + 0.5f;
	if (rx <= 0 || ry <= 0)
		return;
	for (int32 y = round_coord(rect.top); y <= round_coord(rect.bottom); y++) {
		float dy = (y - cy) / ry;
		if (dy * dy > 1)
			continue;
		float half = rx * std::sqrt(1 - dy * dy);
		_Span(y, round_coord(cx - half + 0.25f), round_coord(cx + half - 0.25f), p, state);
	}
}

void Canvas::StrokeEllipse(BRect rect, const pattern& p, const DrawState& state,
                           const IntRect* limit)
{
	float cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
	float rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
	int32 steps = std::max<int32>(16, int32((rx + ry) * 4));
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
	std::sort(v, v + 3, [](const BPoint& l, const BPoint& r) { return l.y < r.y; });
	for (int32 y = round_coord(v[0].y); y <= round_coord(v[2].y); y++) {
		float fy = y;
		float xs[3];
		int n = 0;
		for (int i = 0; i < 3; i++) {
			BPoint p0 = v[i], p1 = v[(i + 1) % 3];
			if (p0.y == p1.y) {
				if (std::fabs(fy - p0.y) < 0.5f) {
					xs[n++ % 3] = p0.x;
					if (n < 3)
						xs[n++ % 3] = p1.x;
				}
				continue;
			}
			float lo = std::min(p0.y, p1.y), hi = std::max(p0.y, p1.y);
			if (fy < lo - 0.5f || fy > hi + 0.5f)
				continue;
			float cy = std::min(std::max(fy, lo), hi);
			if (n < 3)
				xs[n++] = p0.x + (p1.x - p0.x) * (cy - p0.y) / (p1.y - p0.y);
		}
		if (n == 0)
			continue;
		float mn = xs[0], mx = xs[0];
		for (int i = 1; i < n; i++) {
			mn = std::min(mn, xs[i]);
			mx = std::max(mx, xs[i]);
		}
		_Span(y, round_coord(mn), round_coord(mx), p, state);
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
