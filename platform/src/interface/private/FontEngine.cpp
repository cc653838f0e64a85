#include "interface/private/FontEngine.h"

#include "interface/private/Canvas.h"
#include "interface/private/FontFileCache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace BPrivate {

namespace {

struct Glyph {
	int32 left = 0;
	int32 top = 0;
	int32 width = 0;
	int32 height = 0;
	int32 pitch = 0;
	std::vector<uint8> coverage;
};

struct Face {
	FT_Face face = NULL;
	std::string path;
	// Glyph images by (size in 1/64 px, antialiased, glyph index).
	std::unordered_map<uint64, Glyph> glyphs;
	// Unhinted advances by (size in 1/64 px, glyph index).
	std::unordered_map<uint64, float> advances;
	FT_F26Dot6 currentSize = -1;
};

// Decodes one UTF-8 character; malformed input gives U+FFFD and moves on.
uint32 next_char(const char*& s, const char* end)
{
	uint8 c = (uint8)*s++;
	if (c < 0x80)
		return c;
	int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
	if (extra < 0)
		return 0xfffd;
	uint32 code = c & (0x3f >> extra);
	for (int i = 0; i < extra; i++) {
		if (s >= end || ((uint8)*s & 0xc0) != 0x80)
			return 0xfffd;
		code = (code << 6) | ((uint8)*s++ & 0x3f);
	}
	return code;
}

} // namespace

struct FontEngine::Impl {
	std::mutex lock;
	FT_Library library = NULL;
	// fontconfig is loaded at the first lookup the file cache cannot answer.
	bool fcTried = false;
	bool fcReady = false;
	FontFileCache fileCache;
	std::map<std::string, std::string> files;
	std::map<std::string, Face> faces;
	std::vector<std::string> families;
	bool familiesListed = false;

	Face* FaceFor(const char* family, const char* style)
	{
		std::string path = FileLocked(family, style);
		if (path.empty() || library == NULL)
			return NULL;
		auto it = faces.find(path);
		if (it != faces.end())
			return it->second.face != NULL ? &it->second : NULL;
		Face& face = faces[path];
		face.path = path;
		if (FT_New_Face(library, path.c_str(), 0, &face.face) != 0)
			face.face = NULL;
		return face.face != NULL ? &face : NULL;
	}

	std::string FileLocked(const char* family, const char* style)
	{
		std::string key = std::string(family ? family : "") + "\n" + (style ? style : "");
		auto it = files.find(key);
		if (it != files.end())
			return it->second;
		std::string result;
		if (fileCache.Find(key, &result)) {
			files[key] = result;
			return result;
		}
		EnsureFontconfig();
		if (fcReady) {
			FcPattern* pattern = FcPatternCreate();
			if (family != NULL && family[0] != '\0')
				FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family);
			if (style != NULL && style[0] != '\0')
				FcPatternAddString(pattern, FC_STYLE, (const FcChar8*)style);
			FcConfigSubstitute(NULL, pattern, FcMatchPattern);
			FcDefaultSubstitute(pattern);
			FcResult res;
			FcPattern* match = FcFontMatch(NULL, pattern, &res);
			if (match != NULL) {
				FcChar8* file = NULL;
				if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
					result = (const char*)file;
				FcPatternDestroy(match);
			}
			FcPatternDestroy(pattern);
		}
		files[key] = result;
		if (!result.empty())
			fileCache.Store(key, result);
		return result;
	}

	void EnsureFontconfig()
	{
		if (!fcTried) {
			fcTried = true;
			fcReady = FcInit();
		}
	}

	void SetSize(Face* face, float size)
	{
		FT_F26Dot6 s = (FT_F26Dot6)std::lround(size * 64);
		if (s < 64)
			s = 64;
		if (face->currentSize != s) {
			FT_Set_Char_Size(face->face, 0, s, 72, 72);
			face->currentSize = s;
		}
	}

	const Glyph* GlyphFor(Face* face, uint32 index, bool antialiased)
	{
		uint64 key = (uint64(face->currentSize) << 33) | (uint64(antialiased) << 32) | index;
		auto it = face->glyphs.find(key);
		if (it != face->glyphs.end())
			return &it->second;
		Glyph& glyph = face->glyphs[key];
		FT_Int32 flags = antialiased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
		if (FT_Load_Glyph(face->face, index, FT_LOAD_DEFAULT | flags) != 0)
			return &glyph;
		if (FT_Render_Glyph(face->face->glyph,
		                    antialiased ? FT_RENDER_MODE_LIGHT : FT_RENDER_MODE_MONO) != 0)
			return &glyph;
		FT_GlyphSlot slot = face->face->glyph;
		FT_Bitmap& bm = slot->bitmap;
		glyph.left = slot->bitmap_left;
		glyph.top = slot->bitmap_top;
		glyph.width = bm.width;
		glyph.height = bm.rows;
		glyph.pitch = bm.width;
		glyph.coverage.assign(size_t(bm.width) * bm.rows, 0);
		for (unsigned y = 0; y < bm.rows; y++) {
			const uint8* row = bm.buffer + (ptrdiff_t)y * bm.pitch;
			for (unsigned x = 0; x < bm.width; x++) {
				uint8 v;
				if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
					v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
				else
					v = row[x];
				glyph.coverage[size_t(y) * bm.width + x] = v;
			}
		}
		return &glyph;
	}

	// Unhinted advance of a glyph, in pixels, at the face's current size.
	float Advance(Face* face, uint32 index)
	{
		uint64 key = (uint64(face->currentSize) << 32) | index;
		auto it = face->advances.find(key);
		if (it != face->advances.end())
			return it->second;
		FT_Fixed advance = 0;
		if (FT_Load_Glyph(face->face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
			advance = face->face->glyph->linearHoriAdvance;
		float pixels = advance / 65536.0f;
		face->advances[key] = pixels;
		return pixels;
	}
};

FontEngine& FontEngine::Default()
{
	static FontEngine* engine = new FontEngine();
	return *engine;
}

FontEngine::FontEngine() : fImpl(new Impl)
{
	if (FT_Init_FreeType(&fImpl->library) != 0)
		fImpl->library = NULL;
}

std::string FontEngine::FileFor(const char* family, const char* style)
{
	std::lock_guard<std::mutex> guard(fImpl->lock);
	return fImpl->FileLocked(family, style);
}

bool FontEngine::Metrics(const char* family, const char* style, float size, font_height* height)
{
	std::lock_guard<std::mutex> guard(fImpl->lock);
	Face* face = fImpl->FaceFor(family, style);
	if (face == NULL) {
		height->ascent = std::ceil(size * 0.8f);
		height->descent = std::ceil(size * 0.2f);
		height->leading = 0;
		return false;
	}
	FT_Face f = face->face;
	float scale = size / f->units_per_EM;
	height->ascent = f->ascender * scale;
	height->descent = -f->descender * scale;
	float gap = (f->height - f->ascender + f->descender) * scale;
	height->leading = gap > 0 ? gap : 0;
	return true;
}

float FontEngine::StringWidth(const char* family, const char* style, float size, const char* string,
                              int32 length)
{
	if (string == NULL || length <= 0)
		return 0;
	std::lock_guard<std::mutex> guard(fImpl->lock);
	Face* face = fImpl->FaceFor(family, style);
	if (face == NULL)
		return 0;
	fImpl->SetSize(face, size);
	float width = 0;
	const char* end = string + length;
	for (const char* s = string; s < end && *s != '\0';) {
		uint32 code = next_char(s, end);
		width += fImpl->Advance(face, FT_Get_Char_Index(face->face, code));
	}
	return width;
}

float FontEngine::DrawString(Canvas& canvas, const char* family, const char* style, float size,
                             bool antialiased, const char* string, int32 length, float x, float y,
                             const DrawState& state)
{
	if (string == NULL || length <= 0)
		return 0;
	std::lock_guard<std::mutex> guard(fImpl->lock);
	Face* face = fImpl->FaceFor(family, style);
	if (face == NULL)
		return 0;
	fImpl->SetSize(face, size);
	float pen = x;
	int32 baseline = (int32)std::floor(y + 0.5f);
	const char* end = string + length;
	for (const char* s = string; s < end && *s != '\0';) {
		uint32 code = next_char(s, end);
		uint32 index = FT_Get_Char_Index(face->face, code);
		float advance = fImpl->Advance(face, index);
		const Glyph* glyph = fImpl->GlyphFor(face, index, antialiased);
		if (glyph->width > 0 && glyph->height > 0) {
			int32 gx = (int32)std::floor(pen + 0.5f) + glyph->left;
			int32 gy = baseline - glyph->top;
			canvas.DrawMask(glyph->coverage.data(), glyph->width, glyph->height, glyph->pitch, gx,
			                gy, state);
		}
		pen += advance;
	}
	return pen - x;
}

int32 FontEngine::CountFamilies()
{
	std::lock_guard<std::mutex> guard(fImpl->lock);
	fImpl->EnsureFontconfig();
	if (!fImpl->familiesListed && fImpl->fcReady) {
		fImpl->familiesListed = true;
		FcPattern* pattern = FcPatternCreate();
		FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, (char*)NULL);
		FcFontSet* set = FcFontList(NULL, pattern, os);
		std::set<std::string> names;
		if (set != NULL) {
			for (int i = 0; i < set->nfont; i++) {
				FcChar8* name = NULL;
				if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
					names.insert((const char*)name);
			}
			FcFontSetDestroy(set);
		}
		FcObjectSetDestroy(os);
		FcPatternDestroy(pattern);
		fImpl->families.assign(names.begin(), names.end());
	}
	return (int32)fImpl->families.size();
}

bool FontEngine::FamilyAt(int32 index, std::string* name)
{
	CountFamilies();
	std::lock_guard<std::mutex> guard(fImpl->lock);
	if (index < 0 || index >= (int32)fImpl->families.size())
		return false;
	*name = fImpl->families[index];
	return true;
}

} // namespace BPrivate
