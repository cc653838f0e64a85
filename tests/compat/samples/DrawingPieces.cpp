// A window that shows off the drawing calls: round rectangles, arcs and
// pies, ellipses, polygons, Bezier curves, a shape, a clipping region with a
// hole, and a picture recorded once and drawn twice.
#include <Application.h>
#include <InterfaceKit.h>

#include <math.h>

namespace {

const rgb_color kPanel = {216, 216, 216, 255};
const rgb_color kInk = {0, 0, 0, 255};
const rgb_color kRed = {200, 40, 40, 255};
const rgb_color kBlue = {40, 60, 200, 255};
const rgb_color kGreen = {30, 150, 60, 255};
const rgb_color kYellow = {240, 200, 40, 255};

const pattern kDiagonal = {{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}};

class PiecesView : public BView {
public:
	PiecesView(BRect frame);
	virtual ~PiecesView();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);

private:
	BPicture* fBadge;
};

PiecesView::PiecesView(BRect frame)
    : BView(frame, "pieces", B_FOLLOW_ALL, B_WILL_DRAW), fBadge(NULL)
{
}

PiecesView::~PiecesView()
{
	delete fBadge;
}

void PiecesView::AttachedToWindow()
{
	SetViewColor(kPanel);
	SetLowColor(kPanel);

	// A small badge, recorded once and drawn wherever it is needed.
	BeginPicture(new BPicture);
	SetHighColor(kYellow);
	FillEllipse(BRect(0, 0, 23, 23));
	SetHighColor(kInk);
	StrokeEllipse(BRect(0, 0, 23, 23));
	FillTriangle(BPoint(6, 16), BPoint(12, 5), BPoint(18, 16));
	fBadge = EndPicture();
}

void PiecesView::Draw(BRect)
{
	SetHighColor(kBlue);
	FillRoundRect(BRect(10, 10, 80, 50), 8, 8);
	SetHighColor(kInk);
	StrokeRoundRect(BRect(10, 10, 80, 50), 8, 8);

	SetHighColor(kRed);
	FillArc(BRect(95, 10, 145, 60), 30, 300);
	SetHighColor(kInk);
	StrokeArc(BRect(90, 5, 150, 65), 30, 300);

	SetHighColor(kGreen);
	SetLowColor(kYellow);
	FillEllipse(BRect(160, 10, 230, 50), B_MIXED_COLORS);
	SetLowColor(kPanel);

	BPoint star[10];
	for (int i = 0; i < 10; i++) {
		float radius = i % 2 == 0 ? 30 : 12;
		float angle = i * 3.14159265f / 5 - 3.14159265f / 2;
		star[i] = BPoint(45 + radius * cosf(angle), 105 + radius * sinf(angle));
	}
	BPolygon polygon(star, 10);
	SetHighColor(kRed);
	FillPolygon(&polygon, kDiagonal);
	SetHighColor(kInk);
	StrokePolygon(&polygon);

	BPoint curve[4] = {BPoint(90, 130), BPoint(110, 70), BPoint(140, 150), BPoint(160, 90)};
	SetHighColor(kBlue);
	FillBezier(curve);
	SetHighColor(kInk);
	StrokeBezier(curve);

	BShape shape;
	shape.MoveTo(BPoint(180, 80));
	shape.LineTo(BPoint(230, 80));
	BPoint round[3] = {BPoint(250, 100), BPoint(240, 130), BPoint(205, 130)};
	shape.BezierTo(round);
	shape.Close();
	SetHighColor(kGreen);
	FillShape(&shape);
	SetHighColor(kInk);
	StrokeShape(&shape);

	// Stripes everywhere in the band but in a window cut out of it.
	BRegion band(BRect(10, 150, 150, 185));
	band.Exclude(BRect(40, 158, 110, 177));
	ConstrainClippingRegion(&band);
	SetHighColor(kBlue);
	FillRect(Bounds(), kDiagonal);
	ConstrainClippingRegion(NULL);
	SetHighColor(kInk);
	DrawString("Regions", BPoint(50, 172));

	DrawPicture(fBadge, BPoint(170, 150));
	DrawPicture(fBadge, BPoint(205, 155));
}

class PiecesWindow : public BWindow {
public:
	PiecesWindow();
	virtual bool QuitRequested();
};

PiecesWindow::PiecesWindow()
    : BWindow(BRect(100, 80, 359, 279), "Drawing Pieces", B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
{
	AddChild(new PiecesView(Bounds()));
}

bool PiecesWindow::QuitRequested()
{
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

class PiecesApp : public BApplication {
public:
	PiecesApp();
	virtual void ReadyToRun();
};

PiecesApp::PiecesApp() : BApplication("application/x-vnd.kesto-sample-drawing-pieces") {}

void PiecesApp::ReadyToRun()
{
	SetCursor(B_HAND_CURSOR);
	(new PiecesWindow)->Show();
}

} // namespace

int main()
{
	PiecesApp app;
	app.Run();
	return 0;
}
