#ifndef _FONT_ENGINE_H
#define _FONT_ENGINE_H

#include <Font.h>

#include <string>

namespace BPrivate {

class Canvas;
struct DrawState;

// Faces found through fontconfig and opened with FreeType, shared by every
// thread of the team.
class FontEngine {
public:
	static FontEngine& Default();

	// The face file for a family and style (fontconfig's best match), or an
	// empty string when there is none.
	std::string FileFor(const char* family, const char* style);

	bool Metrics(const char* family, const char* style, float size, font_height* height);
	// Sum of the glyphs' advances, unhinted, in pixels.
	float StringWidth(const char* family, const char* style, float size, const char* string,
	                  int32 length);
	// Draws the string with its baseline's left end at (x, y) in canvas pixels
	// and returns the advance in pixels.
	float DrawString(Canvas& canvas, const char* family, const char* style, float size,
	                 bool antialiased, const char* string, int32 length, float x, float y,
	                 const DrawState& state);

	int32 CountFamilies();
	bool FamilyAt(int32 index, std::string* name);

private:
	FontEngine();
	struct Impl;
	Impl* fImpl;
};

} // namespace BPrivate

#endif // _FONT_ENGINE_H
