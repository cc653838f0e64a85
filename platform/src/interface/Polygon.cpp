#include <Polygon.h>

#include <stdio.h>

#include <algorithm>

BPolygon::BPolygon(const BPoint* ptArray, int32 numPoints) : BPolygon()
{
	AddPoints(ptArray, numPoints);
}

BPolygon::BPolygon() : fBounds(), fCount(0), fPoints(NULL) {}

BPolygon::BPolygon(const BPolygon* polygon) : BPolygon()
{
	if (polygon != NULL)
		*this = *polygon;
}

BPolygon::BPolygon(const BPolygon& polygon) : BPolygon()
{
	*this = polygon;
}

BPolygon::~BPolygon()
{
	delete[] fPoints;
}

BPolygon& BPolygon::operator=(const BPolygon& from)
{
	if (&from == this)
		return *this;
	delete[] fPoints;
	fPoints = NULL;
	fCount = 0;
	fBounds = BRect();
	AddPoints(from.fPoints, from.fCount);
	return *this;
}

BRect BPolygon::Frame() const
{
	return fBounds;
}

void BPolygon::AddPoints(const BPoint* ptArray, int32 numPoints)
{
	if (ptArray == NULL || numPoints <= 0)
		return;
	BPoint* points = new BPoint[fCount + numPoints];
	std::copy(fPoints, fPoints + fCount, points);
	std::copy(ptArray, ptArray + numPoints, points + fCount);
	delete[] fPoints;
	fPoints = points;
	fCount += numPoints;
	_ComputeFrame();
}

int32 BPolygon::CountPoints() const
{
	return fCount;
}

// Maps every vertex by the transformation that takes srcRect onto dstRect.
void BPolygon::MapTo(BRect srcRect, BRect dstRect)
{
	float sw = srcRect.Width(), sh = srcRect.Height();
	if (sw == 0 || sh == 0)
		return;
	float xScale = dstRect.Width() / sw, yScale = dstRect.Height() / sh;
	for (int32 i = 0; i < fCount; i++) {
		fPoints[i].x = dstRect.left + (fPoints[i].x - srcRect.left) * xScale;
		fPoints[i].y = dstRect.top + (fPoints[i].y - srcRect.top) * yScale;
	}
	_ComputeFrame();
}

void BPolygon::PrintToStream() const
{
	for (int32 i = 0; i < fCount; i++)
		fPoints[i].PrintToStream();
}

void BPolygon::_ComputeFrame()
{
	if (fCount == 0) {
		fBounds = BRect();
		return;
	}
	fBounds = BRect(fPoints[0], fPoints[0]);
	for (int32 i = 1; i < fCount; i++) {
		fBounds.left = std::min(fBounds.left, fPoints[i].x);
		fBounds.top = std::min(fBounds.top, fPoints[i].y);
		fBounds.right = std::max(fBounds.right, fPoints[i].x);
		fBounds.bottom = std::max(fBounds.bottom, fPoints[i].y);
	}
}
