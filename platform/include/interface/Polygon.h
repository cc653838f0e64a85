#ifndef _POLYGON_H
#define _POLYGON_H

#include <Rect.h>

// A closed figure given by its vertices, as BView draws and fills it.
class BPolygon {
public:
	BPolygon(const BPoint* ptArray, int32 numPoints);
	BPolygon();
	BPolygon(const BPolygon* polygon);
	virtual ~BPolygon();

	BPolygon& operator=(const BPolygon& from);

	BRect Frame() const;
	void AddPoints(const BPoint* ptArray, int32 numPoints);
	int32 CountPoints() const;
	void MapTo(BRect srcRect, BRect dstRect);
	void PrintToStream() const;

private:
	friend class BView;

	BPolygon(const BPolygon& polygon);
	void _ComputeFrame();

	BRect fBounds;
	int32 fCount;
	BPoint* fPoints;
};

#endif // _POLYGON_H
