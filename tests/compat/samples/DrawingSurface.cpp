// Every public member of the drawing pieces (BPicture, BRegion, BPolygon,
// BShape and BShapeIterator, BScreen, BCursor) and the drawing calls of BView
// they go with, and the view's coordinate system, line modes, copying, view
// bitmap, rect tracking and cursor, named as a program names them, each
// called once.
#include <Application.h>
#include <Bitmap.h>
#include <Cursor.h>
#include <DataIO.h>
#include <Picture.h>
#include <Polygon.h>
#include <Region.h>
#include <Screen.h>
#include <Shape.h>
#include <View.h>
#include <Window.h>

#include <stdio.h>
#include <stdlib.h>

namespace {

// Counts what a shape is made of.
class ShapeCounter : public BShapeIterator {
public:
	ShapeCounter() : fMoves(0), fLines(0), fBeziers(0), fCloses(0) {}
	virtual status_t IterateMoveTo(BPoint* point)
	{
		fMoves++;
		return BShapeIterator::IterateMoveTo(point);
	}
	virtual status_t IterateLineTo(int32 lineCount, BPoint* linePoints)
	{
		fLines += lineCount;
		return BShapeIterator::IterateLineTo(lineCount, linePoints);
	}
	virtual status_t IterateBezierTo(int32 bezierCount, BPoint* bezierPoints)
	{
		fBeziers += bezierCount;
		return BShapeIterator::IterateBezierTo(bezierCount, bezierPoints);
	}
	virtual status_t IterateClose()
	{
		fCloses++;
		return BShapeIterator::IterateClose();
	}

	int32 fMoves;
	int32 fLines;
	int32 fBeziers;
	int32 fCloses;
};

class Outline : public BShape {
public:
	Outline() : BShape() {}
	Outline(const BShape& other) : BShape(other) {}
	Outline(BMessage* archive) : BShape(archive) {}
	virtual status_t Archive(BMessage* into, bool deep) const
	{
		return BShape::Archive(into, deep);
	}
};

class Recording : public BPicture {
public:
	Recording() : BPicture() {}
	Recording(const BPicture& other) : BPicture(other) {}
	Recording(BMessage* archive) : BPicture(archive) {}
	virtual status_t Archive(BMessage* data, bool deep) const
	{
		return BPicture::Archive(data, deep);
	}
	virtual status_t Perform(perform_code code, void* arg) { return BPicture::Perform(code, arg); }
};

class Pointer : public BCursor {
public:
	Pointer(const void* data) : BCursor(data) {}
	Pointer(BMessage* archive) : BCursor(archive) {}
	virtual status_t Archive(BMessage* into, bool deep) const
	{
		return BCursor::Archive(into, deep);
	}
	virtual status_t Perform(perform_code code, void* arg) { return BCursor::Perform(code, arg); }
};

void use_regions()
{
	BRegion empty;
	BRegion one(BRect(0, 0, 9, 9));
	BRegion copy(one);
	empty = copy;
	clipping_rect rect = {20, 20, 29, 29};
	empty.Set(BRect(0, 0, 4, 4));
	empty.Set(rect);
	empty.Include(BRect(0, 0, 4, 4));
	empty.Include(rect);
	empty.Include(&one);
	empty.Exclude(BRect(1, 1, 2, 2));
	empty.Exclude(rect);
	empty.Exclude(&copy);
	empty.IntersectWith(&one);
	empty.OffsetBy(2, 3);
	BRect frame = empty.Frame();
	clipping_rect frameInt = empty.FrameInt();
	int32 count = empty.CountRects();
	BRect first = count > 0 ? empty.RectAt(0) : BRect();
	clipping_rect firstInt = count > 0 ? empty.RectAtInt(0) : frameInt;
	bool hits = empty.Intersects(BRect(0, 0, 1, 1)) || empty.Intersects(rect) ||
	            empty.Contains(BPoint(3, 3)) || empty.Contains(3, 3);
	empty.PrintToStream();
	empty.MakeEmpty();
	printf("%g %ld %ld %g %ld %d\n", frame.left, (long)frameInt.right, (long)count, first.top,
	       (long)firstInt.bottom, hits);
}

void use_polygons()
{
	BPoint corners[3] = {BPoint(0, 0), BPoint(10, 0), BPoint(5, 8)};
	BPolygon triangle(corners, 3);
	BPolygon none;
	BPolygon copy(&triangle);
	none = copy;
	none.AddPoints(corners, 2);
	none.MapTo(BRect(0, 0, 10, 8), BRect(0, 0, 20, 16));
	none.PrintToStream();
	printf("%g %ld\n", none.Frame().Width(), (long)none.CountPoints());
}

void use_shapes()
{
	Outline shape;
	shape.MoveTo(BPoint(0, 0));
	shape.LineTo(BPoint(10, 0));
	BPoint controls[3] = {BPoint(15, 0), BPoint(15, 10), BPoint(10, 10)};
	shape.BezierTo(controls);
	shape.Close();
	Outline other(shape);
	other.AddShape(&shape);
	BShape assigned;
	assigned = other;
	BRect bounds = assigned.Bounds();
	ShapeCounter counter;
	counter.Iterate(&assigned);
	BMessage archive;
	shape.Archive(&archive, true);
	delete BShape::Instantiate(&archive);
	Outline fromArchive(&archive);
	assigned.Clear();
	printf("%g %ld %ld %ld %ld\n", bounds.right, (long)counter.fMoves, (long)counter.fLines,
	       (long)counter.fBeziers, (long)counter.fCloses);
}

void use_screen(BWindow* window)
{
	BScreen screen;
	BScreen ofWindow(window);
	BScreen main(B_MAIN_SCREEN_ID);
	rgb_color teal = {0, 128, 128, 255};
	uint8 index = screen.IndexForColor(teal);
	index = screen.IndexForColor(0, 128, 128);
	rgb_color back = screen.ColorForIndex(index);
	uint8 inverted = screen.InvertIndex(index);
	const color_map* map = screen.ColorMap();
	rgb_color desktop = screen.DesktopColor();
	desktop = screen.DesktopColor(0);
	screen.SetDesktopColor(desktop);
	screen.SetDesktopColor(desktop, 0, false);
	screen.WaitForRetrace();
	screen.WaitForRetrace(1000);
	display_mode mode;
	screen.GetMode(&mode);
	screen.GetMode(0, &mode);
	display_mode* modes;
	uint32 count;
	if (screen.GetModeList(&modes, &count) == B_OK)
		free(modes);
	display_mode low = mode, high = mode;
	screen.ProposeMode(&mode, &low, &high);
	screen.SetMode(&mode);
	screen.SetMode(0, &mode, false);
	accelerant_device_info info;
	screen.GetDeviceInfo(&info);
	uint32 lowClock, highClock;
	screen.GetPixelClockLimits(&mode, &lowClock, &highClock);
	display_timing_constraints constraints;
	screen.GetTimingConstraints(&constraints);
	screen.SetDPMS(B_DPMS_ON);
	BBitmap* shot = NULL;
	BRect corner(0, 0, 15, 15);
	if (screen.GetBitmap(&shot, false, &corner) == B_OK) {
		screen.ReadBitmap(shot, true, &corner);
		delete shot;
	}
	printf("%d %d %g %d %d %d %p %d %lu %lu %ld\n", screen.IsValid(), (int)screen.ColorSpace(),
	       screen.Frame().Width(), (int)screen.ID().id, back.red, inverted, (void*)map,
	       main.SetToNext(), (unsigned long)screen.DPMSState(),
	       (unsigned long)screen.DPMSCapabilites(), (long)ofWindow.ID().id);
}

void use_cursors(BView* view)
{
	Pointer hand(B_HAND_CURSOR);
	BMessage archive;
	hand.Archive(&archive, true);
	delete BCursor::Instantiate(&archive);
	Pointer fromArchive(&archive);
	be_app->SetCursor(B_I_BEAM_CURSOR);
	be_app->SetCursor(&hand, true);
	be_app->SetCursor(B_CURSOR_SYSTEM_DEFAULT);
	be_app->SetCursor(B_CURSOR_I_BEAM, false);
	be_app->HideCursor();
	be_app->ShowCursor();
	be_app->ObscureCursor();
	printf("%d\n", be_app->IsCursorHidden());
	view->SetViewCursor(&hand);
	view->SetViewCursor(B_CURSOR_SYSTEM_DEFAULT, false);
}

void use_view_state(BView* view)
{
	view->PushState();
	view->SetOrigin(BPoint(10, 10));
	view->SetOrigin(5, 5);
	view->SetScale(2);
	BPoint origin = view->Origin();
	float scale = view->Scale();
	view->SetLineMode(B_ROUND_CAP, B_BEVEL_JOIN);
	view->SetLineMode(B_SQUARE_CAP, B_MITER_JOIN, B_DEFAULT_MITER_LIMIT);
	cap_mode cap = view->LineCapMode();
	join_mode join = view->LineJoinMode();
	float limit = view->LineMiterLimit();
	view->SetPenSize(4);
	view->StrokeLine(BPoint(0, 0), BPoint(20, 0));
	view->PopState();
	view->CopyBits(BRect(0, 0, 9, 9), BRect(20, 20, 39, 39));
	BBitmap tile(BRect(0, 0, 7, 7), B_RGB32);
	view->SetViewBitmap(&tile);
	view->SetViewBitmap(&tile, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, B_TILE_BITMAP_X);
	view->SetViewBitmap(&tile, tile.Bounds(), BRect(0, 0, 15, 15), B_FOLLOW_ALL, 0);
	view->SetViewBitmap(&tile, tile.Bounds(), BRect(0, 0, 15, 15));
	view->ClearViewBitmap();
	view->BeginRectTracking(BRect(10, 10, 40, 30));
	view->EndRectTracking();
	view->BeginRectTracking(BRect(10, 10, 40, 30), B_TRACK_RECT_CORNER);
	view->EndRectTracking();
	view->ForceFontAliasing(true);
	printf("%g %g %d %d %g %d\n", origin.x, scale, (int)cap, (int)join, limit, view->IsPrinting());
}

void use_drawing(BView* view)
{
	BPoint center(50, 50);
	BRect box(10, 10, 90, 90);
	BPoint a(0, 0), b(20, 0), c(10, 15);
	view->StrokeRoundRect(box, 5, 5, B_MIXED_COLORS);
	view->FillRoundRect(box, 5, 5, B_SOLID_LOW);
	view->StrokeEllipse(center, 20, 10);
	view->StrokeEllipse(box, B_MIXED_COLORS);
	view->FillEllipse(center, 20, 10, B_MIXED_COLORS);
	view->FillEllipse(box);
	view->StrokeTriangle(a, b, c);
	view->FillTriangle(a, b, c, B_MIXED_COLORS);
	view->StrokeTriangle(a, b, c, BRect(0, 0, 20, 15));
	view->FillTriangle(a, b, c, BRect(0, 0, 20, 15), B_SOLID_HIGH);
	view->StrokeArc(center, 20, 20, 0, 90, B_MIXED_COLORS);
	view->StrokeArc(box, 90, 180);
	view->FillArc(center, 20, 20, 180, 90, B_MIXED_COLORS);
	view->FillArc(box, 270, 45);
	BPoint curve[4] = {BPoint(0, 0), BPoint(10, 30), BPoint(30, 30), BPoint(40, 0)};
	view->StrokeBezier(curve, B_MIXED_COLORS);
	view->FillBezier(curve);
	BShape shape;
	shape.MoveTo(a);
	shape.LineTo(b);
	shape.LineTo(c);
	shape.Close();
	view->StrokeShape(&shape, B_MIXED_COLORS);
	view->FillShape(&shape);
	BPoint corners[3] = {a, b, c};
	BPolygon polygon(corners, 3);
	view->StrokePolygon(&polygon, true, B_MIXED_COLORS);
	view->StrokePolygon(corners, 3, false);
	view->StrokePolygon(corners, 3, BRect(0, 0, 20, 15), true, B_SOLID_HIGH);
	view->FillPolygon(&polygon, B_MIXED_COLORS);
	view->FillPolygon(corners, 3);
	view->FillPolygon(corners, 3, BRect(0, 0, 20, 15), B_SOLID_HIGH);
	BRegion region(box);
	view->FillRegion(&region, B_MIXED_COLORS);
	view->ConstrainClippingRegion(&region);
	BRegion clipping;
	view->GetClippingRegion(&clipping);
	view->ConstrainClippingRegion(NULL);

	Recording* picture = new Recording;
	view->BeginPicture(picture);
	view->FillRect(box);
	BPicture* recorded = view->EndPicture();
	view->AppendToPicture(recorded);
	view->StrokeLine(a, b);
	recorded = view->EndPicture();
	view->DrawPicture(recorded);
	view->DrawPicture(recorded, BPoint(5, 5));
	view->DrawPictureAsync(recorded);
	view->DrawPictureAsync(recorded, BPoint(5, 5));
	view->ClipToPicture(recorded, B_ORIGIN, true);
	view->ClipToInversePicture(recorded);
	BMallocIO stream;
	recorded->Flatten(&stream);
	stream.Seek(0, SEEK_SET);
	Recording unflattened;
	unflattened.Unflatten(&stream);
	Recording copy(*recorded);
	BMessage archive;
	recorded->Archive(&archive, true);
	delete BPicture::Instantiate(&archive);
	Recording fromArchive(&archive);
	status_t played = copy.Play(NULL, 0, NULL);
	printf("%ld %ld\n", (long)clipping.CountRects(), (long)played);
	delete recorded;
}

} // namespace

int main()
{
	BApplication app("application/x-vnd.kesto-sample-drawing-surface");
	BWindow* window = new BWindow(BRect(100, 100, 299, 299), "Surface", B_TITLED_WINDOW, 0);
	BView* view = new BView(window->Bounds(), "canvas", B_FOLLOW_ALL, B_WILL_DRAW);
	window->AddChild(view);
	window->Lock();
	use_regions();
	use_polygons();
	use_shapes();
	use_screen(window);
	use_cursors(view);
	use_drawing(view);
	use_view_state(view);
	window->Quit();
	return 0;
}
