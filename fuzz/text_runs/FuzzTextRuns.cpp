// Feeds any bytes to a text view as the flattened run array of its archive.
// Whatever it accepts, the view's runs start at 0, go up, stay inside the
// text, and flatten and read back to as many runs.

#include <Font.h>
#include <Message.h>
#include <TextView.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "SeedOption.h"

namespace {

const char* const kText = "some text in a few styles\nand a second line";

void require(bool condition)
{
	if (!condition)
		__builtin_trap();
}

int write_seeds(const char* directory)
{
	BTextView view(BRect(0, 0, 99, 99), "seed", BRect(0, 0, 99, 99), B_FOLLOW_NONE);
	view.SetStylable(true);
	view.SetText(kText);
	BFont bold(be_bold_font);
	bold.SetSize(14);
	rgb_color red = {200, 0, 0, 255};
	view.SetFontAndColor(5, 9, &bold, B_FONT_ALL, &red);
	view.SetFontAndColor(20, 30, NULL, 0, &red);
	text_run_array* runs = view.RunArray(0, view.TextLength());
	int32 size = 0;
	void* flat = BTextView::FlattenRunArray(runs, &size);
	free(runs);
	if (flat == NULL)
		return 1;
	const bool written = write_seed_file(directory, "three_runs", flat, (size_t)size);
	free(flat);
	return written ? 0 : 1;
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
	BMessage archive;
	archive.AddString("class", "BTextView");
	archive.AddRect("_frame", BRect(0, 0, 99, 99));
	archive.AddString("_text", kText);
	archive.AddBool("_stylable", true);
	archive.AddData("_runs", B_RAW_TYPE, data, size);
	BTextView view(&archive);
	int32 length = view.TextLength();
	require(length == (int32)strlen(kText));
	text_run_array* runs = view.RunArray(0, length);
	require(runs != NULL && runs->count >= 1);
	require(runs->runs[0].offset == 0);
	for (int32 i = 1; i < runs->count; i++)
		require(runs->runs[i].offset > runs->runs[i - 1].offset && runs->runs[i].offset < length);
	int32 flatSize = 0;
	void* flat = BTextView::FlattenRunArray(runs, &flatSize);
	require(flat != NULL);
	text_run_array* back = BTextView::UnflattenRunArray(flat);
	require(back != NULL && back->count == runs->count);
	free(back);
	free(flat);
	free(runs);
	return 0;
}
