#include <Region.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

enum { kUnion, kDifference, kIntersection };

// Coordinates past what any screen holds are pulled in, so that they
// round within int32; one that is no number is taken as the far left.
int32 round_coord(float v)
{
	if (!(v > -1e9f))
		v = -1e9f;
	if (v > 1e9f)
		v = 1e9f;
	return (int32)floorf(v + 0.5f);
}

clipping_rect to_clipping(BRect r)
{
	clipping_rect c = {round_coord(r.left), round_coord(r.top), round_coord(r.right),
	                   round_coord(r.bottom)};
	return c;
}

bool valid(const clipping_rect& r)
{
	return r.left <= r.right && r.top <= r.bottom;
}

BRect to_rect(const clipping_rect& r)
{
	return BRect(r.left, r.top, r.right, r.bottom);
}

// Half-open x intervals [from, to) covered by a set of rectangles in the band
// that starts at y, merged and sorted.
void band_spans(const clipping_rect* rects, int32 count, int32 y, std::vector<int64>* spans)
{
	spans->clear();
	std::vector<std::pair<int64, int64>> raw;
	for (int32 i = 0; i < count; i++) {
		if (rects[i].top <= y && y <= rects[i].bottom)
			raw.push_back({rects[i].left, int64(rects[i].right) + 1});
	}
	std::sort(raw.begin(), raw.end());
	for (const auto& s : raw) {
		if (!spans->empty() && s.first <= spans->back())
			spans->back() = std::max(spans->back(), s.second);
		else {
			spans->push_back(s.first);
			spans->push_back(s.second);
		}
	}
}

// Combines two sorted interval lists by a set operation.
void combine_spans(const std::vector<int64>& a, const std::vector<int64>& b, int op,
                   std::vector<int64>* out)
{
	out->clear();
	std::vector<int64> edges(a);
	edges.insert(edges.end(), b.begin(), b.end());
	std::sort(edges.begin(), edges.end());
	edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
	auto inside = [](const std::vector<int64>& s, int64 x) {
		for (size_t i = 0; i + 1 < s.size(); i += 2) {
			if (s[i] <= x && x < s[i + 1])
				return true;
		}
		return false;
	};
	for (size_t i = 0; i + 1 < edges.size(); i++) {
		bool inA = inside(a, edges[i]), inB = inside(b, edges[i]);
		bool in = op == kUnion ? (inA || inB) : op == kDifference ? (inA && !inB) : (inA && inB);
		if (!in)
			continue;
		if (!out->empty() && out->back() == edges[i])
			out->back() = edges[i + 1];
		else {
			out->push_back(edges[i]);
			out->push_back(edges[i + 1]);
		}
	}
}

} // namespace

BRegion::BRegion() : fCount(0), fCapacity(0), fBounds{0, 0, -1, -1}, fData(NULL) {}

BRegion::BRegion(const BRegion& region) : BRegion()
{
	*this = region;
}

BRegion::BRegion(const BRect rect) : BRegion()
{
	Set(rect);
}

BRegion::~BRegion()
{
	free(fData);
}

BRegion& BRegion::operator=(const BRegion& from)
{
	if (&from == this)
		return *this;
	_Reserve(from.fCount);
	if (from.fCount > 0)
		memcpy(fData, from.fData, sizeof(clipping_rect) * from.fCount);
	fCount = from.fCount;
	fBounds = from.fBounds;
	return *this;
}

BRect BRegion::Frame() const
{
	return fCount > 0 ? to_rect(fBounds) : BRect();
}

clipping_rect BRegion::FrameInt() const
{
	clipping_rect empty = {0, 0, -1, -1};
	return fCount > 0 ? fBounds : empty;
}

BRect BRegion::RectAt(int32 index)
{
	if (index < 0 || index >= fCount)
		return BRect();
	return to_rect(fData[index]);
}

clipping_rect BRegion::RectAtInt(int32 index)
{
	clipping_rect empty = {0, 0, -1, -1};
	if (index < 0 || index >= fCount)
		return empty;
	return fData[index];
}

int32 BRegion::CountRects()
{
	return fCount;
}

void BRegion::Set(BRect newBounds)
{
	Set(to_clipping(newBounds));
}

void BRegion::Set(clipping_rect newBounds)
{
	MakeEmpty();
	if (!valid(newBounds))
		return;
	_Reserve(1);
	fData[0] = newBounds;
	fCount = 1;
	fBounds = newBounds;
}

bool BRegion::Intersects(BRect rect) const
{
	return Intersects(to_clipping(rect));
}

bool BRegion::Intersects(clipping_rect r) const
{
	if (!valid(r))
		return false;
	for (int32 i = 0; i < fCount; i++) {
		const clipping_rect& c = fData[i];
		if (c.left <= r.right && r.left <= c.right && c.top <= r.bottom && r.top <= c.bottom)
			return true;
	}
	return false;
}

bool BRegion::Contains(BPoint point) const
{
	// A pixel is the unit square around its integer coordinates.
	int32 x = round_coord(point.x), y = round_coord(point.y);
	for (int32 i = 0; i < fCount; i++) {
		const clipping_rect& c = fData[i];
		if (c.left <= x && x <= c.right && c.top <= y && y <= c.bottom)
			return true;
	}
	return false;
}

bool BRegion::Contains(int32 x, int32 y)
{
	return Contains(BPoint(x, y));
}

void BRegion::PrintToStream() const
{
	BRect frame = Frame();
	printf("BRegion(%d rects, frame BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f))\n", (int)fCount,
	       frame.left, frame.top, frame.right, frame.bottom);
	for (int32 i = 0; i < fCount; i++) {
		printf("  BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", (float)fData[i].left,
		       (float)fData[i].top, (float)fData[i].right, (float)fData[i].bottom);
	}
}

void BRegion::OffsetBy(int32 dh, int32 dv)
{
	for (int32 i = 0; i < fCount; i++) {
		fData[i].left += dh;
		fData[i].right += dh;
		fData[i].top += dv;
		fData[i].bottom += dv;
	}
	if (fCount > 0) {
		fBounds.left += dh;
		fBounds.right += dh;
		fBounds.top += dv;
		fBounds.bottom += dv;
	}
}

void BRegion::MakeEmpty()
{
	fCount = 0;
	fBounds = clipping_rect{0, 0, -1, -1};
}

void BRegion::Include(BRect rect)
{
	Include(to_clipping(rect));
}

void BRegion::Include(clipping_rect rect)
{
	if (valid(rect))
		_Combine(&rect, 1, kUnion);
}

void BRegion::Include(const BRegion* region)
{
	if (region != NULL && region->fCount > 0) {
		BRegion copy(*region);
		_Combine(copy.fData, copy.fCount, kUnion);
	}
}

void BRegion::Exclude(BRect rect)
{
	Exclude(to_clipping(rect));
}

void BRegion::Exclude(clipping_rect rect)
{
	if (valid(rect))
		_Combine(&rect, 1, kDifference);
}

void BRegion::Exclude(const BRegion* region)
{
	if (region != NULL && region->fCount > 0) {
		BRegion copy(*region);
		_Combine(copy.fData, copy.fCount, kDifference);
	}
}

void BRegion::IntersectWith(const BRegion* region)
{
	if (region == NULL || region->fCount == 0) {
		MakeEmpty();
		return;
	}
	BRegion copy(*region);
	_Combine(copy.fData, copy.fCount, kIntersection);
}

// Rebuilds the region band by band: every distinct top edge and every row
// after a bottom edge starts a band; bands with the same spans as the one
// above are merged into it.
void BRegion::_Combine(const clipping_rect* rects, int32 count, int op)
{
	std::vector<int64> ys;
	for (int32 i = 0; i < fCount; i++) {
		ys.push_back(fData[i].top);
		ys.push_back(int64(fData[i].bottom) + 1);
	}
	for (int32 i = 0; i < count; i++) {
		if (!valid(rects[i]))
			continue;
		ys.push_back(rects[i].top);
		ys.push_back(int64(rects[i].bottom) + 1);
	}
	std::sort(ys.begin(), ys.end());
	ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

	std::vector<clipping_rect> out;
	std::vector<int64> a, b, spans, previous;
	size_t previousStart = 0;
	int64 previousBottom = 0;
	for (size_t i = 0; i + 1 < ys.size(); i++) {
		int32 y = (int32)ys[i];
		band_spans(fData, fCount, y, &a);
		band_spans(rects, count, y, &b);
		combine_spans(a, b, op, &spans);
		int32 bottom = (int32)(ys[i + 1] - 1);
		if (!spans.empty() && spans == previous && previousBottom + 1 == y) {
			for (size_t k = previousStart; k < out.size(); k++)
				out[k].bottom = bottom;
		} else if (!spans.empty()) {
			previousStart = out.size();
			for (size_t k = 0; k + 1 < spans.size(); k += 2)
				out.push_back(clipping_rect{(int32)spans[k], y, (int32)(spans[k + 1] - 1), bottom});
		}
		if (!spans.empty())
			previousBottom = bottom;
		previous.swap(spans);
	}

	_Reserve((int32)out.size());
	fCount = (int32)out.size();
	if (fCount > 0)
		memcpy(fData, out.data(), sizeof(clipping_rect) * out.size());
	if (fCount == 0) {
		MakeEmpty();
		return;
	}
	fBounds = out[0];
	for (const clipping_rect& r : out) {
		fBounds.left = std::min(fBounds.left, r.left);
		fBounds.top = std::min(fBounds.top, r.top);
		fBounds.right = std::max(fBounds.right, r.right);
		fBounds.bottom = std::max(fBounds.bottom, r.bottom);
	}
}

void BRegion::_Reserve(int32 count)
{
	if (count <= fCapacity)
		return;
	int32 capacity = std::max<int32>(count, fCapacity * 2);
	void* data = realloc(fData, sizeof(clipping_rect) * capacity);
	if (data == NULL)
		abort();
	fData = (clipping_rect*)data;
	fCapacity = capacity;
}
