#ifndef _SHAPE_H
#define _SHAPE_H

#include <Archivable.h>
#include <Rect.h>

class BShape;

// Walks a shape's path: Iterate() calls one hook per operation, in order.
class BShapeIterator {
public:
	BShapeIterator();
	virtual ~BShapeIterator();

	virtual status_t IterateMoveTo(BPoint* point);
	virtual status_t IterateLineTo(int32 lineCount, BPoint* linePoints);
	virtual status_t IterateBezierTo(int32 bezierCount, BPoint* bezierPoints);
	virtual status_t IterateClose();

	status_t Iterate(BShape* shape);
};

// A path of lines and cubic Bezier curves, in one or more figures.
class BShape : public BArchivable {
public:
	BShape();
	BShape(const BShape& copyFrom);
	BShape(BMessage* data);
	virtual ~BShape();

	BShape& operator=(const BShape& from);

	virtual status_t Archive(BMessage* into, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* data);

	void Clear();
	BRect Bounds() const;

	status_t AddShape(const BShape* other);

	status_t MoveTo(BPoint point);
	status_t LineTo(BPoint linePoint);
	status_t BezierTo(BPoint controlPoints[3]);
	status_t Close();

private:
	friend class BShapeIterator;

	struct Data;
	Data* fData;
};

#endif // _SHAPE_H
