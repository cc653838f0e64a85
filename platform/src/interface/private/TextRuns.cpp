#include "interface/private/TextRuns.h"

#include <ByteOrder.h>

#include <stdlib.h>
#include <string.h>

#include <new>

namespace BPrivate {

bool same_color(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

void apply_font(BFont* target, const BFont& font, uint32 mode)
{
	if ((mode & B_FONT_ALL) == B_FONT_ALL) {
		*target = font;
		return;
	}
	if (mode & B_FONT_FAMILY_AND_STYLE) {
		font_family family;
		font_style style;
		font.GetFamilyAndStyle(&family, &style);
		target->SetFamilyAndStyle(family, style);
	}
	if (mode & B_FONT_SIZE)
		target->SetSize(font.Size());
	if (mode & B_FONT_SHEAR)
		target->SetShear(font.Shear());
	if (mode & B_FONT_ROTATION)
		target->SetRotation(font.Rotation());
	if (mode & B_FONT_SPACING)
		target->SetSpacing(font.Spacing());
	if (mode & B_FONT_ENCODING)
		target->SetEncoding(font.Encoding());
	if (mode & B_FONT_FACE)
		target->SetFace(font.Face());
	if (mode & B_FONT_FLAGS)
		target->SetFlags(font.Flags());
}

StyleRuns::StyleRuns(const BFont& font, rgb_color color)
{
	fRuns.push_back(StyleRun{0, font, color});
}

int32 StyleRuns::IndexAt(int32 offset) const
{
	size_t low = 0, high = fRuns.size();
	while (high - low > 1) {
		size_t middle = (low + high) / 2;
		if (fRuns[middle].offset <= offset)
			low = middle;
		else
			high = middle;
	}
	return (int32)low;
}

size_t StyleRuns::_Split(int32 offset)
{
	size_t index = (size_t)IndexAt(offset);
	if (fRuns[index].offset == offset)
		return index;
	StyleRun copy = fRuns[index];
	copy.offset = offset;
	fRuns.insert(fRuns.begin() + index + 1, copy);
	return index + 1;
}

void StyleRuns::_Normalize(int32 length)
{
	fLength = length;
	std::vector<StyleRun> kept;
	for (size_t i = 0; i < fRuns.size(); i++) {
		const StyleRun& run = fRuns[i];
		bool empty = i + 1 < fRuns.size() && fRuns[i + 1].offset <= run.offset;
		// A run at or past the end styles nothing, unless it is the only one.
		if (empty || (run.offset >= length && !kept.empty()))
			continue;
		if (!kept.empty() && kept.back().font == run.font &&
		    same_color(kept.back().color, run.color))
			continue;
		kept.push_back(run);
	}
	if (kept.empty())
		kept.push_back(fRuns.front());
	kept.front().offset = 0;
	fRuns.swap(kept);
}

void StyleRuns::Inserted(int32 offset, int32 length, const std::vector<StyleRun>& runs,
                         const StyleRun& style)
{
	if (length <= 0)
		return;
	int32 newLength = fLength + length;
	size_t at = offset < fLength ? _Split(offset) : fRuns.size();
	for (size_t i = at; i < fRuns.size(); i++)
		fRuns[i].offset += length;
	std::vector<StyleRun> added;
	if (runs.empty()) {
		added.push_back(style);
		added.back().offset = offset;
	} else {
		for (const StyleRun& run : runs) {
			if (run.offset >= length)
				break;
			added.push_back(run);
			added.back().offset = offset + (run.offset < 0 ? 0 : run.offset);
		}
		// Runs that all start past the text style none of it.
		if (added.empty()) {
			added.push_back(style);
			added.back().offset = offset;
		}
		added.front().offset = offset;
	}
	fRuns.insert(fRuns.begin() + at, added.begin(), added.end());
	_Normalize(newLength);
}

void StyleRuns::Deleted(int32 from, int32 to)
{
	if (to <= from)
		return;
	int32 length = to - from;
	StyleRun first = fRuns.front();
	size_t start = from < fLength ? _Split(from) : fRuns.size();
	size_t end = to < fLength ? _Split(to) : fRuns.size();
	fRuns.erase(fRuns.begin() + start, fRuns.begin() + end);
	for (size_t i = start; i < fRuns.size(); i++)
		fRuns[i].offset -= length;
	if (fRuns.empty())
		fRuns.push_back(first);
	_Normalize(fLength - length);
}

void StyleRuns::Apply(int32 from, int32 to, const BFont* font, uint32 mode, const rgb_color* color)
{
	if (to <= from || from >= fLength)
		return;
	size_t start = _Split(from);
	size_t end = to < fLength ? _Split(to) : fRuns.size();
	for (size_t i = start; i < end; i++) {
		if (font != NULL)
			apply_font(&fRuns[i].font, *font, mode);
		if (color != NULL)
			fRuns[i].color = *color;
	}
	_Normalize(fLength);
}

std::vector<StyleRun> StyleRuns::Extract(int32 from, int32 to) const
{
	std::vector<StyleRun> result;
	for (size_t i = (size_t)IndexAt(from); i < fRuns.size(); i++) {
		if (!result.empty() && fRuns[i].offset >= to)
			break;
		StyleRun run = fRuns[i];
		run.offset = run.offset > from ? run.offset - from : 0;
		result.push_back(run);
	}
	return result;
}

void StyleRuns::Flatten(int32 length)
{
	fRuns.resize(1);
	_Normalize(length);
}

std::vector<StyleRun> runs_from_array(const text_run_array* array)
{
	std::vector<StyleRun> runs;
	if (array == NULL)
		return runs;
	for (int32 i = 0; i < array->count; i++) {
		const text_run& run = array->runs[i];
		if (!runs.empty() && run.offset <= runs.back().offset)
			continue;
		runs.push_back(StyleRun{run.offset, run.font, run.color});
	}
	return runs;
}

text_run_array* array_from_runs(const std::vector<StyleRun>& runs, int32* size)
{
	int32 count = (int32)runs.size();
	size_t bytes = sizeof(text_run_array) + sizeof(text_run) * (count > 0 ? count - 1 : 0);
	text_run_array* array = (text_run_array*)malloc(bytes);
	if (array == NULL)
		return NULL;
	array->count = count;
	for (int32 i = 0; i < count; i++) {
		text_run* run = new (&array->runs[i]) text_run;
		run->offset = runs[i].offset;
		run->font = runs[i].font;
		run->color = runs[i].color;
	}
	if (size != NULL)
		*size = (int32)bytes;
	return array;
}

} // namespace BPrivate

// #pragma mark - the flattened form

namespace {

// Big-endian: the magic, a version, the count, then per run its offset, the
// font's family and style names, size, shear, face and the colour.
const uint32 kRunArrayMagic = 0x416c6921; // 'Ali!'
const uint32 kRunArrayVersion = 0;
const size_t kHeaderSize = 12;
const size_t kRunSize = 4 + 64 + 64 + 4 + 4 + 2 + 4 + 2;

void put32(uint8* p, uint32 value)
{
	value = B_HOST_TO_BENDIAN_INT32(value);
	memcpy(p, &value, 4);
}

uint32 get32(const uint8* p)
{
	uint32 value;
	memcpy(&value, p, 4);
	return B_BENDIAN_TO_HOST_INT32(value);
}

} // namespace

namespace BPrivate {

void* flatten_run_array(const text_run_array* runs, int32* size)
{
	if (runs == NULL || runs->count < 0)
		return NULL;
	size_t bytes = kHeaderSize + kRunSize * (size_t)runs->count;
	uint8* data = (uint8*)calloc(1, bytes);
	if (data == NULL)
		return NULL;
	put32(data, kRunArrayMagic);
	put32(data + 4, kRunArrayVersion);
	put32(data + 8, (uint32)runs->count);
	for (int32 i = 0; i < runs->count; i++) {
		const text_run& run = runs->runs[i];
		uint8* p = data + kHeaderSize + kRunSize * i;
		put32(p, (uint32)run.offset);
		font_family family;
		font_style style;
		run.font.GetFamilyAndStyle(&family, &style);
		// Each name keeps its terminating NUL in its 64 bytes.
		memcpy(p + 4, family, strnlen(family, 63));
		memcpy(p + 68, style, strnlen(style, 63));
		float size = run.font.Size(), shear = run.font.Shear();
		uint32 bits;
		memcpy(&bits, &size, 4);
		put32(p + 132, bits);
		memcpy(&bits, &shear, 4);
		put32(p + 136, bits);
		uint16 face = B_HOST_TO_BENDIAN_INT16(run.font.Face());
		memcpy(p + 140, &face, 2);
		p[142] = run.color.red;
		p[143] = run.color.green;
		p[144] = run.color.blue;
		p[145] = run.color.alpha;
	}
	if (size != NULL)
		*size = (int32)bytes;
	return data;
}

text_run_array* unflatten_run_array(const void* data, size_t length, int32* size)
{
	const uint8* bytes = (const uint8*)data;
	if (bytes == NULL || length < kHeaderSize || get32(bytes) != kRunArrayMagic ||
	    get32(bytes + 4) != kRunArrayVersion)
		return NULL;
	uint32 count = get32(bytes + 8);
	if (count == 0 || count > (length - kHeaderSize) / kRunSize)
		return NULL;
	std::vector<StyleRun> runs;
	for (uint32 i = 0; i < count; i++) {
		const uint8* p = bytes + kHeaderSize + kRunSize * i;
		StyleRun run{(int32)get32(p), *be_plain_font, {0, 0, 0, 255}};
		font_family family;
		font_style style;
		memcpy(family, p + 4, 63);
		family[63] = '\0';
		memcpy(style, p + 68, 63);
		style[63] = '\0';
		run.font.SetFamilyAndStyle(family, style);
		uint32 bits = get32(p + 132);
		float value;
		memcpy(&value, &bits, 4);
		// Sizes outside what a font can be keep the plain font's.
		if (value > 0 && value <= 10000)
			run.font.SetSize(value);
		bits = get32(p + 136);
		memcpy(&value, &bits, 4);
		if (value >= 45 && value <= 135)
			run.font.SetShear(value);
		uint16 face;
		memcpy(&face, p + 140, 2);
		run.font.SetFace(B_BENDIAN_TO_HOST_INT16(face));
		run.color = rgb_color{p[142], p[143], p[144], p[145]};
		// Offsets go up; one that does not is dropped.
		if (run.offset < 0 || (!runs.empty() && run.offset <= runs.back().offset))
			continue;
		runs.push_back(run);
	}
	if (runs.empty())
		return NULL;
	return array_from_runs(runs, size);
}

} // namespace BPrivate
