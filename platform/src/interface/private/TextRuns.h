#ifndef _TEXT_RUNS_H
#define _TEXT_RUNS_H

#include <Font.h>
#include <GraphicsDefs.h>
#include <TextView.h>

#include <vector>

namespace BPrivate {

// One style of a text view's text, from offset to the next run's.
struct StyleRun {
	int32 offset;
	BFont font;
	rgb_color color;
};

bool same_color(rgb_color a, rgb_color b);

// The styles of a text of some length: never empty, the first at 0, each
// run starting before the next and differing from it.
class StyleRuns {
public:
	StyleRuns(const BFont& font, rgb_color color);

	const std::vector<StyleRun>& Runs() const { return fRuns; }
	// The run that styles the byte at offset.
	int32 IndexAt(int32 offset) const;
	const StyleRun& At(int32 offset) const { return fRuns[IndexAt(offset)]; }

	// length bytes were inserted at offset, styled by runs (offsets from
	// offset) or by style when runs is empty.
	void Inserted(int32 offset, int32 length, const std::vector<StyleRun>& runs,
	              const StyleRun& style);
	// The bytes from..to were deleted.
	void Deleted(int32 from, int32 to);
	// Sets what mode names of font, and color when given, on from..to.
	void Apply(int32 from, int32 to, const BFont* font, uint32 mode, const rgb_color* color);
	// The runs of from..to, offsets from from.
	std::vector<StyleRun> Extract(int32 from, int32 to) const;
	// One run over everything, the first run's style.
	void Flatten(int32 length);

private:
	// Makes a run start at offset (below length); answers its index.
	size_t _Split(int32 offset);
	void _Normalize(int32 length);

	std::vector<StyleRun> fRuns;
	int32 fLength = 0;
};

// Copies font's fields that mode names into target.
void apply_font(BFont* target, const BFont& font, uint32 mode);

std::vector<StyleRun> runs_from_array(const text_run_array* array);
// A malloc()ed array of the runs.
text_run_array* array_from_runs(const std::vector<StyleRun>& runs, int32* size);

// The flattened form of run arrays; length bytes of data are read, no more.
void* flatten_run_array(const text_run_array* runs, int32* size);
text_run_array* unflatten_run_array(const void* data, size_t length, int32* size);

} // namespace BPrivate

#endif // _TEXT_RUNS_H
