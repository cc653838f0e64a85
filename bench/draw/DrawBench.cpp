// Time to draw and present one frame of a 100-row list.
//
//   bench_draw           offscreen (headless backend)
//   bench_draw --x11     on a private Xvfb started for the run
#include <Bitmap.h>
#include <ListItem.h>
#include <ListView.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include "XvfbSession.h"
#include "interface/private/TestHooks.h"
#include "interface/private/WindowPrivate.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

const int kRows = 100;
const float kRowHeight = 20;

BBitmap* make_icon()
{
	BBitmap* icon = new BBitmap(BRect(0, 0, 15, 15), B_CMAP8);
	uint8* bits = (uint8*)icon->Bits();
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 16; x++)
			bits[y * icon->BytesPerRow() + x] =
			    (x + y) % 5 == 0 ? B_TRANSPARENT_MAGIC_CMAP8 : 42 + y;
	return icon;
}

// Rows drawn with plain view calls: background, icon, name.
class RowsView : public BView {
public:
	RowsView(BRect frame)
	    : BView(frame, "rows", B_FOLLOW_ALL_SIDES, B_WILL_DRAW), fIcon(make_icon())
	{
		SetViewColor(255, 255, 255);
	}
	~RowsView() override { delete fIcon; }
	void Draw(BRect update) override
	{
		for (int i = 0; i < kRows; i++) {
			BRect row(0, i * (kRowHeight + 1), Bounds().right, i * (kRowHeight + 1) + kRowHeight);
			if (!row.Intersects(update))
				continue;
			rgb_color back = i % 7 == 3 ? rgb_color{206, 203, 255, 255} : ViewColor();
			SetLowColor(back);
			FillRect(row, B_SOLID_LOW);
			SetDrawingMode(B_OP_ALPHA);
			DrawBitmap(fIcon, BPoint(row.left + 4, row.top + 2));
			SetDrawingMode(B_OP_COPY);
			SetHighColor(0, 0, 0);
			MovePenTo(row.left + 28, row.bottom - 5);
			char name[64];
			snprintf(name, sizeof(name), "Replicant number %d", i);
			DrawString(name);
		}
	}

private:
	BBitmap* fIcon;
};

BWindow* make_window(const char* title)
{
	return new BWindow(BRect(100, 50, 380, 50 + kRows * (kRowHeight + 1)), title, B_TITLED_WINDOW,
	                   B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
}

void run_frames(benchmark::State& state, BWindow* window, BView* view)
{
	window->Show();
	BPrivate::update_window_now(window);
	for (auto _ : state) {
		window->Lock();
		view->Invalidate();
		window->Unlock();
		// Draws every dirty view and presents the frame.
		BPrivate::update_window_now(window);
		window->Lock();
		window->Sync();
		window->Unlock();
	}
	state.SetLabel(BPrivate::display_backend_name());
	window->Lock();
	window->Quit();
}

void BM_RowsWithViewCalls(benchmark::State& state)
{
	BWindow* window = make_window("bench rows");
	window->Lock();
	RowsView* view = new RowsView(window->Bounds());
	window->AddChild(view);
	window->Unlock();
	run_frames(state, window, view);
}
BENCHMARK(BM_RowsWithViewCalls)->Unit(benchmark::kMicrosecond);

void BM_ListViewOfStringItems(benchmark::State& state)
{
	BWindow* window = make_window("bench list");
	window->Lock();
	BListView* list = new BListView(window->Bounds(), "list");
	for (int i = 0; i < kRows; i++) {
		char name[64];
		snprintf(name, sizeof(name), "Replicant number %d", i);
		list->AddItem(new BStringItem(name));
	}
	window->AddChild(list);
	list->Select(3);
	window->Unlock();
	run_frames(state, window, list);
}
BENCHMARK(BM_ListViewOfStringItems)->Unit(benchmark::kMicrosecond);

// A server of the run's own on a free display, with no window manager: the
// figures are of drawing alone. DISPLAY points at it.
kesto::XvfbSession sXvfb;

bool start_xvfb()
{
	kesto::XvfbSession::Options options;
	options.screen = "1024x3000x24";
	options.windowManager = false;
	std::string error;
	if (!sXvfb.Start(options, &error)) {
		fprintf(stderr, "bench_draw: %s\n", error.c_str());
		return false;
	}
	setenv("DISPLAY", sXvfb.Display().c_str(), 1);
	unsetenv("BEAPI_BACKEND");
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	bool x11 = false;
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--x11") == 0) {
			x11 = true;
			for (int j = i; j < argc - 1; j++)
				argv[j] = argv[j + 1];
			argc--;
			break;
		}
	}
	if (x11) {
		if (!start_xvfb()) {
			fprintf(stderr, "bench_draw: Xvfb could not be started\n");
			return 1;
		}
	} else {
		setenv("BEAPI_BACKEND", "headless", 1);
	}
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	sXvfb.Stop();
	return 0;
}
