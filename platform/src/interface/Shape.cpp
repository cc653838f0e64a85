#include <Shape.h>

#include <Message.h>

#include <algorithm>
#include <vector>

// Each operation is one word: its kind in the top byte and, for lines and
// curves, how many follow in the low 24 bits. The archive keeps the words in
// "ops" and every point in "pts".
namespace {

enum : uint32 {
	kMoveTo = 1,
	kLineTo = 2,
	kBezierTo = 3,
	kClose = 4,
};

const uint32 kCountMask = 0x00ffffff;
// Bounds what an archive from elsewhere may make us allocate.
const int32 kMaxArchivedPoints = 1 << 20;

inline uint32 op_word(uint32 kind, uint32 count)
{
	return (kind << 24) | (count & kCountMask);
}

inline uint32 op_kind(uint32 word)
{
	return word >> 24;
}

inline uint32 op_count(uint32 word)
{
	return word & kCountMask;
}

} // namespace

struct BShape::Data {
	std::vector<uint32> ops;
	std::vector<BPoint> points;
	// A figure was begun and is not closed yet: Close() on none adds nothing.
	bool figureOpen = false;
};

// #pragma mark - BShapeIterator

BShapeIterator::BShapeIterator() {}

BShapeIterator::~BShapeIterator() {}

status_t BShapeIterator::IterateMoveTo(BPoint*)
{
	return B_OK;
}

status_t BShapeIterator::IterateLineTo(int32, BPoint*)
{
	return B_OK;
}

status_t BShapeIterator::IterateBezierTo(int32, BPoint*)
{
	return B_OK;
}

status_t BShapeIterator::IterateClose()
{
	return B_OK;
}

status_t BShapeIterator::Iterate(BShape* shape)
{
	if (shape == NULL)
		return B_BAD_VALUE;
	const BShape::Data* data = shape->fData;
	// Hooks get a copy: they may change the points they are given.
	std::vector<BPoint> points(data->points);
	size_t next = 0;
	for (uint32 word : data->ops) {
		uint32 count = op_count(word);
		switch (op_kind(word)) {
		case kMoveTo:
			if (next + 1 > points.size())
				return B_ERROR;
			IterateMoveTo(&points[next]);
			next += 1;
			break;
		case kLineTo:
			if (next + count > points.size())
				return B_ERROR;
			IterateLineTo((int32)count, &points[next]);
			next += count;
			break;
		case kBezierTo:
			if (next + size_t(count) * 3 > points.size())
				return B_ERROR;
			IterateBezierTo((int32)count, &points[next]);
			next += size_t(count) * 3;
			break;
		case kClose:
			IterateClose();
			break;
		default:
			return B_ERROR;
		}
	}
	return B_OK;
}

// #pragma mark - BShape

BShape::BShape() : fData(new Data) {}

BShape::BShape(const BShape& copyFrom) : BArchivable(), fData(new Data(*copyFrom.fData)) {}

BShape::BShape(BMessage* data) : BArchivable(data), fData(new Data)
{
	if (data == NULL)
		return;
	// An archive whose operations do not match its points makes an empty
	// shape rather than one that reads past its points.
	std::vector<uint32> ops;
	std::vector<BPoint> points;
	int32 word;
	for (int32 i = 0; data->FindInt32("ops", i, &word) == B_OK; i++)
		ops.push_back((uint32)word);
	BPoint point;
	for (int32 i = 0; i < kMaxArchivedPoints && data->FindPoint("pts", i, &point) == B_OK; i++)
		points.push_back(point);
	size_t needed = 0;
	for (uint32 w : ops) {
		switch (op_kind(w)) {
		case kMoveTo:
			needed += 1;
			break;
		case kLineTo:
			needed += op_count(w);
			break;
		case kBezierTo:
			needed += size_t(op_count(w)) * 3;
			break;
		case kClose:
			break;
		default:
			return;
		}
		if (needed > points.size())
			return;
	}
	if (needed != points.size())
		return;
	fData->ops.swap(ops);
	fData->points.swap(points);
	fData->figureOpen = !fData->ops.empty() && op_kind(fData->ops.back()) != kClose;
}

BShape::~BShape()
{
	delete fData;
}

BShape& BShape::operator=(const BShape& from)
{
	if (&from != this)
		*fData = *from.fData;
	return *this;
}

status_t BShape::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	for (size_t i = 0; status == B_OK && i < fData->ops.size(); i++)
		status = into->AddInt32("ops", (int32)fData->ops[i]);
	for (size_t i = 0; status == B_OK && i < fData->points.size(); i++)
		status = into->AddPoint("pts", fData->points[i]);
	return status;
}

BArchivable* BShape::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BShape"))
		return NULL;
	return new BShape(data);
}

void BShape::Clear()
{
	fData->ops.clear();
	fData->points.clear();
	fData->figureOpen = false;
}

BRect BShape::Bounds() const
{
	const std::vector<BPoint>& points = fData->points;
	if (points.empty())
		return BRect();
	BRect bounds(points[0], points[0]);
	for (const BPoint& p : points) {
		bounds.left = std::min(bounds.left, p.x);
		bounds.top = std::min(bounds.top, p.y);
		bounds.right = std::max(bounds.right, p.x);
		bounds.bottom = std::max(bounds.bottom, p.y);
	}
	return bounds;
}

status_t BShape::AddShape(const BShape* other)
{
	if (other == NULL)
		return B_BAD_VALUE;
	Data copy(*other->fData);
	fData->ops.insert(fData->ops.end(), copy.ops.begin(), copy.ops.end());
	fData->points.insert(fData->points.end(), copy.points.begin(), copy.points.end());
	fData->figureOpen = !fData->ops.empty() && op_kind(fData->ops.back()) != kClose;
	return B_OK;
}

status_t BShape::MoveTo(BPoint point)
{
	// Two moves in a row: the second one replaces the first.
	if (!fData->ops.empty() && op_kind(fData->ops.back()) == kMoveTo)
		fData->points.back() = point;
	else {
		fData->ops.push_back(op_word(kMoveTo, 1));
		fData->points.push_back(point);
	}
	fData->figureOpen = true;
	return B_OK;
}

status_t BShape::LineTo(BPoint linePoint)
{
	std::vector<uint32>& ops = fData->ops;
	if (!ops.empty() && op_kind(ops.back()) == kLineTo && op_count(ops.back()) < kCountMask)
		ops.back()++;
	else
		ops.push_back(op_word(kLineTo, 1));
	fData->points.push_back(linePoint);
	fData->figureOpen = true;
	return B_OK;
}

status_t BShape::BezierTo(BPoint controlPoints[3])
{
	if (controlPoints == NULL)
		return B_BAD_VALUE;
	std::vector<uint32>& ops = fData->ops;
	if (!ops.empty() && op_kind(ops.back()) == kBezierTo && op_count(ops.back()) < kCountMask)
		ops.back()++;
	else
		ops.push_back(op_word(kBezierTo, 1));
	fData->points.insert(fData->points.end(), controlPoints, controlPoints + 3);
	fData->figureOpen = true;
	return B_OK;
}

status_t BShape::Close()
{
	if (!fData->figureOpen)
		return B_OK;
	fData->ops.push_back(op_word(kClose, 0));
	fData->figureOpen = false;
	return B_OK;
}
