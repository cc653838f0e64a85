// Feeds any bytes to BPicture::Unflatten. A picture it accepts flattens back
// to the same bytes and draws, into a bitmap's view, without a fault.

#include <Bitmap.h>
#include <DataIO.h>
#include <Picture.h>
#include <Region.h>
#include <Shape.h>
#include <View.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "SeedOption.h"

namespace {

void require(bool condition)
{
	if (!condition)
		__builtin_trap();
}

// A view drawing into a small bitmap, made once.
BView* canvas()
{
	static BBitmap* bitmap = NULL;
	static BView* view = NULL;
	if (view == NULL) {
		bitmap = new BBitmap(BRect(0, 0, 63, 63), B_RGB32, true);
		view = new BView(bitmap->Bounds(), "fuzz", 0, 0);
		bitmap->AddChild(view);
		bitmap->Lock();
	}
	return view;
}

void record_everything(BView* v, BPicture* picture)
{
	v->BeginPicture(picture);
	v->SetHighColor(200, 10, 10);
	v->SetLowColor(10, 10, 200);
	v->SetDrawingMode(B_OP_INVERT);
	v->SetPenSize(2);
	v->MovePenTo(3, 4);
	v->SetOrigin(2, 1);
	v->SetScale(1.5f);
	v->SetLineMode(B_ROUND_CAP, B_BEVEL_JOIN, 4);
	v->PushState();
	v->StrokeLine(BPoint(0, 0), BPoint(20, 30), B_MIXED_COLORS);
	v->FillRect(BRect(1, 1, 9, 9));
	v->StrokeRoundRect(BRect(2, 2, 30, 20), 4, 4);
	v->FillArc(BRect(0, 0, 40, 40), 10, 100);
	BPoint curve[4] = {BPoint(0, 0), BPoint(10, 40), BPoint(30, -10), BPoint(40, 40)};
	v->StrokeBezier(curve);
	BPoint points[3] = {BPoint(5, 5), BPoint(50, 10), BPoint(10, 50)};
	v->FillPolygon(points, 3);
	BShape shape;
	shape.MoveTo(BPoint(1, 1));
	shape.LineTo(BPoint(30, 2));
	shape.BezierTo(curve + 1);
	shape.Close();
	v->FillShape(&shape);
	BRegion region(BRect(0, 0, 30, 30));
	v->ConstrainClippingRegion(&region);
	v->FillRegion(&region, B_SOLID_LOW);
	v->PopState();
	v->DrawString("fuzz", BPoint(5, 40));
	v->BeginLineArray(2);
	rgb_color first = {1, 2, 3, 255}, second = {4, 5, 6, 255};
	v->AddLine(BPoint(0, 0), BPoint(9, 0), first);
	v->AddLine(BPoint(0, 1), BPoint(9, 1), second);
	v->EndLineArray();
	BBitmap small(BRect(0, 0, 3, 3), B_CMAP8);
	memset(small.Bits(), 42, small.BitsLength());
	v->DrawBitmap(&small, BPoint(10, 10));
	v->EndPicture();
}

int write_seeds(const char* directory)
{
	BPicture picture;
	record_everything(canvas(), &picture);
	BMallocIO io;
	if (picture.Flatten(&io) != B_OK)
		return 1;
	return write_seed_file(directory, "everything", io.Buffer(), io.BufferLength()) ? 0 : 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	setenv("BEAPI_BACKEND", "headless", 1);
	write_seeds_if_asked(*argc, *argv, write_seeds);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// An exact-size copy, so that the sanitizer sees any read past the end.
	std::vector<uint8> bytes(data, data + size);
	BMemoryIO input(bytes.data(), bytes.size());
	BPicture picture;
	if (picture.Unflatten(&input) != B_OK)
		return 0;
	BMallocIO output;
	require(picture.Flatten(&output) == B_OK);
	off_t used = input.Position();
	require(output.BufferLength() == size_t(used));
	require(memcmp(output.Buffer(), bytes.data(), size_t(used)) == 0);
	canvas()->DrawPicture(&picture, BPoint(3, 3));
	return 0;
}
