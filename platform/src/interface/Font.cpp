#include <Font.h>

#include <String.h>

#include "interface/private/FontEngine.h"
#include "interface/private/TestHooks.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

using BPrivate::FontEngine;

namespace {

const char kPlainFamily[] = "Nimbus Sans";
const char kPlainStyle[] = "Regular";
const char kBoldStyle[] = "Bold";
const char kFixedFamily[] = "Nimbus Mono PS";

// Metrics that every font made by BFont() starts with, set by tests through
// set_default_font_metrics_override(); constant-initialised, so fonts built
// during static initialisation see it clear.
struct DefaultMetricsOverride {
	bool set;
	float ascent;
	float descent;
	float leading;
	float spaceWidth;
};
// A space width below zero means that spaces are measured like other characters.
DefaultMetricsOverride sDefaultOverride = {false, 0, 0, 0, -1};

// The target needs room for B_FONT_FAMILY_LENGTH + 1 bytes, for styles as well as families. Longer
// names are cut, and since strncpy() does not end a cut string, the last byte is set by hand. A
// NULL source gives an empty name.
void copy_name(char* to, const char* from)
{
	strncpy(to, from != NULL ? from : "", B_FONT_FAMILY_LENGTH);
	to[B_FONT_FAMILY_LENGTH] = '\0';
}

} // namespace

// Gives the helpers in this file access to BFont's private fields without making them public;
// being nested, it may touch them.
class BFont::Private {
public:
	static void SetOverride(BFont* font, float ascent, float descent, float leading, float space)
	{
		font->fHasMetricsOverride = true;
		font->fOverrideAscent = ascent;
		font->fOverrideDescent = descent;
		font->fOverrideLeading = leading;
		font->fOverrideSpaceWidth = space;
	}
	// Dropping the flag is enough, as the stored numbers are read only while it is set.
	static void ClearOverride(BFont* font) { font->fHasMetricsOverride = false; }
	static const char* Family(const BFont* font) { return font->fFamily; }
	static const char* Style(const BFont* font) { return font->fStyle; }
	// Names a face without looking it up: the standard fonts are made during
	// static initialisation, and finding their files there would load the
	// font configuration before main() in every program, drawing or not.
	static void SetNames(BFont* font, const char* family, const char* style, uint16 face)
	{
		copy_name(font->fFamily, family);
		copy_name(font->fStyle, style);
		font->fFace = face;
	}
};

namespace {

struct StandardFont : BFont {
	StandardFont(const char* family, const char* style, uint16 face, float size)
	{
		BFont::Private::SetNames(this, family, style, face);
		SetSize(size);
	}
};

const StandardFont sPlainFont(kPlainFamily, kPlainStyle, B_REGULAR_FACE, 10);
const StandardFont sBoldFont(kPlainFamily, kBoldStyle, B_BOLD_FACE, 12);
const StandardFont sFixedFont(kFixedFamily, kPlainStyle, B_REGULAR_FACE, 12);

} // namespace

const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;

BFont::BFont()
    : fSize(10), fShear(90), fRotation(0), fSpacing(B_CHAR_SPACING), fEncoding(B_UNICODE_UTF8),
      fFace(B_REGULAR_FACE), fFlags(0), fHasMetricsOverride(false), fOverrideAscent(0),
      fOverrideDescent(0), fOverrideLeading(0), fOverrideSpaceWidth(-1)
{
	// The plain font's values, set here directly so that fonts built before
	// the standard ones (static objects elsewhere) are still right.
	copy_name(fFamily, kPlainFamily);
	copy_name(fStyle, kPlainStyle);
	// The numbers are copied, so changing or clearing the default later does not affect a font
	// that already exists.
	if (sDefaultOverride.set) {
		fHasMetricsOverride = true;
		fOverrideAscent = sDefaultOverride.ascent;
		fOverrideDescent = sDefaultOverride.descent;
		fOverrideLeading = sDefaultOverride.leading;
		fOverrideSpaceWidth = sDefaultOverride.spaceWidth;
	}
}

BFont::BFont(const BFont& font)
{
	*this = font;
}

BFont::BFont(const BFont* font)
{
	if (font != NULL)
		*this = *font;
	else
		*this = BFont();
}

// The copy constructor and the pointer constructor both rely on this, so a new field has to be
// added here or copies will hold garbage.
BFont& BFont::operator=(const BFont& font)
{
	// Besides saving work, this keeps memcpy() from being given the same memory as source and
	// target.
	if (this == &font)
		return *this;
	memcpy(fFamily, font.fFamily, sizeof(fFamily));
	memcpy(fStyle, font.fStyle, sizeof(fStyle));
	fSize = font.fSize;
	fShear = font.fShear;
	fRotation = font.fRotation;
	fSpacing = font.fSpacing;
	fEncoding = font.fEncoding;
	fFace = font.fFace;
	fFlags = font.fFlags;
	fHasMetricsOverride = font.fHasMetricsOverride;
	fOverrideAscent = font.fOverrideAscent;
	fOverrideDescent = font.fOverrideDescent;
	fOverrideLeading = font.fOverrideLeading;
	fOverrideSpaceWidth = font.fOverrideSpaceWidth;
	return *this;
}

// A NULL family keeps the current one, while a NULL style selects "Regular" rather than keeping
// the old style. Both being NULL is an error.
status_t BFont::SetFamilyAndStyle(const font_family family, const font_style style)
{
	if (family == NULL && style == NULL)
		return B_BAD_VALUE;
	if (family != NULL)
		copy_name(fFamily, family);
	if (style != NULL)
		copy_name(fStyle, style);
	else
		copy_name(fStyle, kPlainStyle);
	if (FontEngine::Default().FileFor(fFamily, fStyle).empty())
		return B_NAME_NOT_FOUND;
	// The face bits are read out of the style name: "Bold Oblique" gives B_BOLD_FACE and
	// B_ITALIC_FACE together, and a name with none of these words gives B_REGULAR_FACE.
	fFace = strstr(fStyle, "Bold") != NULL ? B_BOLD_FACE : 0;
	if (strstr(fStyle, "Italic") != NULL || strstr(fStyle, "Oblique") != NULL)
		fFace |= B_ITALIC_FACE;
	if (fFace == 0)
		fFace = B_REGULAR_FACE;
	return B_OK;
}

void BFont::SetFamilyAndStyle(uint32 code)
{
	// Codes are not kept; the standard faces stand for them.
	if (code == 0)
		return;
	(void)code;
}

// SetFace() picks the style name, so it has to run before the lookup, which needs both names.
status_t BFont::SetFamilyAndFace(const font_family family, uint16 face)
{
	if (family != NULL)
		copy_name(fFamily, family);
	SetFace(face);
	return FontEngine::Default().FileFor(fFamily, fStyle).empty() ? B_NAME_NOT_FOUND : B_OK;
}

void BFont::SetSize(float size)
{
	// The size must stay above zero because GetEscapements() divides by it. A bad value is ignored
	// and the old size kept.
	if (size <= 0 || isnan(size))
		return;
	fSize = size;
}

void BFont::SetShear(float shear)
{
	// Held between 45 and 135 degrees, with 90 upright: 20 becomes 45 and 150 becomes 135.
	fShear = shear < 45 ? 45 : (shear > 135 ? 135 : shear);
}

void BFont::SetRotation(float rotation)
{
	fRotation = rotation;
}

void BFont::SetSpacing(uint8 spacing)
{
	fSpacing = spacing;
}

void BFont::SetEncoding(uint8 encoding)
{
	fEncoding = encoding;
}

// All bits are kept in fFace, but bold and italic alone choose the style name, so an underscore
// bit by itself still gives "Regular". No file lookup takes place here.
void BFont::SetFace(uint16 face)
{
	fFace = face;
	bool bold = face & B_BOLD_FACE;
	bool italic = face & B_ITALIC_FACE;
	const char* style = bold && italic ? "Bold Italic"
	                    : bold         ? "Bold"
	                    : italic       ? "Italic"
	                                   : kPlainStyle;
	copy_name(fStyle, style);
}

void BFont::SetFlags(uint32 flags)
{
	fFlags = flags;
}

void BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	if (family != NULL)
		memcpy(*family, fFamily, sizeof(fFamily));
	if (style != NULL)
		memcpy(*style, fStyle, sizeof(fStyle));
}

// Hashes the family and then the style into one number, multiplying by 33 and adding each byte;
// overflow simply wraps. Family "A" with an empty style gives 5381 * 33 + 65 = 177638. The cast to
// uint8 keeps the result the same whether char is signed or not.
uint32 BFont::FamilyAndStyle() const
{
	uint32 hash = 5381;
	for (const char* p = fFamily; *p; p++)
		hash = hash * 33 + (uint8)*p;
	for (const char* p = fStyle; *p; p++)
		hash = hash * 33 + (uint8)*p;
	return hash;
}

float BFont::Size() const
{
	return fSize;
}

float BFont::Shear() const
{
	return fShear;
}

float BFont::Rotation() const
{
	return fRotation;
}

uint8 BFont::Spacing() const
{
	return fSpacing;
}

uint8 BFont::Encoding() const
{
	return fEncoding;
}

uint16 BFont::Face() const
{
	return fFace;
}

uint32 BFont::Flags() const
{
	return fFlags;
}

font_direction BFont::Direction() const
{
	return B_FONT_LEFT_TO_RIGHT;
}

bool BFont::IsFixed() const
{
	// Judged by the family name, not by measuring: "Nimbus Mono PS" counts as fixed.
	return strstr(fFamily, "Mono") != NULL;
}

bool BFont::IsFullAndHalfFixed() const
{
	return false;
}

BRect BFont::BoundingBox() const
{
	font_height h;
	GetHeight(&h);
	// A nominal box around the baseline, where y grows downwards: size 12 with ascent 9 and
	// descent 3 gives (0, -9, 12, 3).
	return BRect(0, -h.ascent, fSize, h.descent);
}

font_file_format BFont::FileFormat() const
{
	return B_TRUETYPE_WINDOWS;
}

int32 BFont::CountTuned() const
{
	return 0;
}

float BFont::StringWidth(const char* string) const
{
	return string != NULL ? StringWidth(string, (int32)strlen(string)) : 0;
}

float BFont::StringWidth(const char* string, int32 length) const
{
	if (string == NULL || length <= 0)
		return 0;
	// The length is in bytes and is an upper limit; a string that ends sooner is measured up to
	// its end.
	int32 n = (int32)strnlen(string, length);
	if (!fHasMetricsOverride || fOverrideSpaceWidth < 0)
		return FontEngine::Default().StringWidth(fFamily, fStyle, fSize, string, n);
	// Spaces take the set width, everything else its real one.
	float width = 0;
	int32 start = 0;
	// The loop runs one step past the text so that the last run is measured too. For "ab c", the
	// space at 2 closes the run "ab" and adds the set width, and i = 4 closes the run "c".
	for (int32 i = 0; i <= n; i++) {
		if (i == n || string[i] == ' ') {
			if (i > start)
				width += FontEngine::Default().StringWidth(fFamily, fStyle, fSize, string + start,
				                                           i - start);
			if (i < n)
				width += fOverrideSpaceWidth;
			start = i + 1;
		}
	}
	return width;
}

void BFont::GetStringWidths(const char* stringArray[], const int32 lengthArray[], int32 numStrings,
                            float widthArray[]) const
{
	for (int32 i = 0; i < numStrings; i++)
		widthArray[i] = StringWidth(stringArray[i], lengthArray[i]);
}

void BFont::GetEscapements(const char charArray[], int32 numChars, float escapementArray[]) const
{
	GetEscapements(charArray, numChars, NULL, escapementArray);
}

void BFont::GetEscapements(const char charArray[], int32 numChars, escapement_delta* delta,
                           float escapementArray[]) const
{
	// One entry per character (UTF-8 sequences count once), in ems.
	const char* s = charArray;
	// Stops at the end of the string even if numChars is larger; the remaining array entries are
	// then not written.
	for (int32 i = 0; i < numChars && *s != '\0'; i++) {
		int len = 1;
		// Bytes of the form 10xxxxxx continue a character, so a two-byte letter is measured whole.
		// The ending zero does not match, which keeps the scan inside the string.
		while ((s[len] & 0xc0) == 0x80)
			len++;
		// Dividing by the size gives ems: a width of 6 at size 12 is 0.5. A delta of 3 is divided
		// in the same way and adds 0.25.
		float w = StringWidth(s, len) / fSize;
		if (delta != NULL)
			w += (*s == ' ' ? delta->space : delta->nonspace) / fSize;
		escapementArray[i] = w;
		s += len;
	}
}

void BFont::GetHeight(font_height* height) const
{
	if (height == NULL)
		return;
	// Fixed metrics are returned without asking the engine, so no font file is needed for them.
	if (fHasMetricsOverride) {
		height->ascent = fOverrideAscent;
		height->descent = fOverrideDescent;
		height->leading = fOverrideLeading;
		return;
	}
	FontEngine::Default().Metrics(fFamily, fStyle, fSize, height);
}

// Takes out one character at a time, puts in the ellipsis and measures again until the text fits.
// Text that already fits is left alone. The last attempt is the ellipsis by itself; if even that
// is too wide, the string becomes empty.
void BFont::TruncateString(BString* inOut, uint32 mode, float width) const
{
	if (inOut == NULL || StringWidth(inOut->String()) <= width)
		return;
	// Split into characters so that UTF-8 sequences stay whole.
	std::vector<std::string> chars;
	for (const char* s = inOut->String(); *s != '\0';) {
		int len = 1;
		while ((s[len] & 0xc0) == 0x80)
			len++;
		chars.emplace_back(s, len);
		s += len;
	}
	const std::string ellipsis = "\xe2\x80\xa6";
	// This is the index of the character that the ellipsis goes before; the character count itself
	// means at the very end. Modes other than beginning and end are cut in the middle.
	size_t cut = mode == B_TRUNCATE_BEGINNING ? 0
	             : mode == B_TRUNCATE_END     ? chars.size()
	                                          : chars.size() / 2;
	while (!chars.empty()) {
		if (mode == B_TRUNCATE_END) {
			chars.pop_back();
			cut = chars.size();
		} else if (mode == B_TRUNCATE_BEGINNING) {
			chars.erase(chars.begin());
		} else {
			if (cut >= chars.size())
				cut = chars.size() - 1;
			// Removing at the cut and stepping back when it passes the middle eats both sides in
			// turn: "abcdef" is tried as "ab…cef", "ab…ef", "a…bf" and then "a…f".
			chars.erase(chars.begin() + cut);
			if (cut > 0 && cut > chars.size() / 2)
				cut--;
		}
		std::string candidate;
		for (size_t i = 0; i < chars.size(); i++) {
			if (i == cut)
				candidate += ellipsis;
			candidate += chars[i];
		}
		// The loop above never reaches an index equal to the count, so an ellipsis at the end, or
		// one with no characters left, is added here.
		if (cut >= chars.size())
			candidate += ellipsis;
		if (StringWidth(candidate.c_str()) <= width) {
			inOut->SetTo(candidate.c_str());
			return;
		}
	}
	inOut->SetTo("");
}

bool BFont::operator==(const BFont& font) const
{
	// Fixed metrics are not compared, so two fonts that differ in those alone are equal.
	return strcmp(fFamily, font.fFamily) == 0 && strcmp(fStyle, font.fStyle) == 0 &&
	       fSize == font.fSize && fShear == font.fShear && fRotation == font.fRotation &&
	       fSpacing == font.fSpacing && fEncoding == font.fEncoding && fFace == font.fFace &&
	       fFlags == font.fFlags;
}

bool BFont::operator!=(const BFont& font) const
{
	return !(*this == font);
}

void BFont::PrintToStream() const
{
	printf("BFont { %s (%s), size %.1f, shear %.1f, rotation %.1f }\n", fFamily, fStyle, fSize,
	       fShear, fRotation);
}

namespace BPrivate {

void set_font_metrics_override(BFont* font, float ascent, float descent, float leading,
                               float spaceWidth)
{
	if (font != NULL)
		BFont::Private::SetOverride(font, ascent, descent, leading, spaceWidth);
}

void clear_font_metrics_override(BFont* font)
{
	if (font != NULL)
		BFont::Private::ClearOverride(font);
}

// Reaches fonts made by BFont() from now on. Copies take the metrics of their source instead, and
// the standard fonts, already built, keep theirs.
void set_default_font_metrics_override(float ascent, float descent, float leading, float spaceWidth)
{
	sDefaultOverride = {true, ascent, descent, leading, spaceWidth};
}

void clear_default_font_metrics_override()
{
	sDefaultOverride.set = false;
}

const char* font_file_path(const BFont* font)
{
	// The returned pointer refers to this string, so it holds until the next call on the same
	// thread; being per thread, it is not disturbed by calls on others.
	static thread_local std::string path;
	if (font == NULL)
		return NULL;
	path = FontEngine::Default().FileFor(BFont::Private::Family(font), BFont::Private::Style(font));
	return path.empty() ? NULL : path.c_str();
}

} // namespace BPrivate

int32 count_font_families()
{
	return FontEngine::Default().CountFamilies();
}

status_t get_font_family(int32 index, font_family* name, uint32* flags)
{
	std::string family;
	// Checking the index is left to FamilyAt(), and *name is written only after it succeeds.
	if (name == NULL || !FontEngine::Default().FamilyAt(index, &family))
		return B_BAD_VALUE;
	copy_name(*name, family.c_str());
	if (flags != NULL)
		*flags = 0;
	return B_OK;
}

int32 count_font_styles(font_family name)
{
	(void)name;
	// Must match the number of names in get_font_style(), which callers walk with this count.
	return 4;
}

status_t get_font_style(font_family family, int32 index, font_style* name, uint32* flags)
{
	(void)family;
	// These are the same four names that SetFace() can choose, offered for whatever family is
	// asked about. The bound below has to change together with the list.
	static const char* kStyles[] = {"Regular", "Bold", "Italic", "Bold Italic"};
	if (name == NULL || index < 0 || index >= 4)
		return B_BAD_VALUE;
	copy_name(*name, kStyles[index]);
	if (flags != NULL)
		*flags = 0;
	return B_OK;
}
