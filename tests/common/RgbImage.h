#ifndef KESTO_RGB_IMAGE_H
#define KESTO_RGB_IMAGE_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

#include <stddef.h>

#include <string>
#include <vector>

namespace kesto {

// A window's picture as RGB triples, row by row: what the headless display
// writes (PNG) and what xwd dumps from an X server, read alike so that tests
// compare them pixel for pixel.
struct RgbImage {
	int width = 0;
	int height = 0;
	std::vector<uint8> rgb;

	bool operator==(const RgbImage& o) const
	{
		return width == o.width && height == o.height && rgb == o.rgb;
	}
	// The pixel at (x, y) as 0xRRGGBB.
	uint32 At(int x, int y) const
	{
		const uint8* p = rgb.data() + (size_t(y) * width + x) * 3;
		return uint32(p[0]) << 16 | uint32(p[1]) << 8 | p[2];
	}
	rgb_color ColorAt(int x, int y) const
	{
		const uint8* p = rgb.data() + (size_t(y) * width + x) * 3;
		rgb_color c = {p[0], p[1], p[2], 255};
		return c;
	}
};

// Reads a PNG file; false when it does not read.
bool read_png(const std::string& path, RgbImage* image);

// Reads an X window dump of a TrueColor window of 32 bits per pixel; false
// when it does not read or has another depth.
bool read_xwd(const std::string& path, RgbImage* image);

} // namespace kesto

#endif // KESTO_RGB_IMAGE_H
