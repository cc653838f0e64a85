#include "RgbImage.h"

#include <png.h>
#include <stdio.h>
#include <string.h>

namespace kesto {

namespace {

uint32 be32(const uint8* p)
{
	return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3];
}

} // namespace

bool read_png(const std::string& path, RgbImage* picture)
{
	png_image image;
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&image, path.c_str()))
		return false;
	image.format = PNG_FORMAT_RGB;
	picture->rgb.resize(PNG_IMAGE_SIZE(image));
	bool ok = png_image_finish_read(&image, NULL, picture->rgb.data(), 0, NULL) != 0;
	picture->width = (int)image.width;
	picture->height = (int)image.height;
	png_image_free(&image);
	return ok;
}

bool read_xwd(const std::string& path, RgbImage* picture)
{
	FILE* file = fopen(path.c_str(), "rb");
	if (file == NULL)
		return false;
	std::vector<uint8> data;
	uint8 buffer[65536];
	size_t n;
	while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
		data.insert(data.end(), buffer, buffer + n);
	fclose(file);
	if (data.size() < 100)
		return false;
	uint32 field[25];
	for (int i = 0; i < 25; i++)
		field[i] = be32(data.data() + i * 4);
	uint32 headerSize = field[0], byteOrder = field[7], bitsPerPixel = field[11];
	uint32 bytesPerLine = field[12], ncolors = field[19];
	picture->width = (int)field[4];
	picture->height = (int)field[5];
	size_t offset = headerSize + size_t(ncolors) * 12;
	if (bitsPerPixel != 32 || data.size() < offset + size_t(bytesPerLine) * picture->height)
		return false;
	picture->rgb.clear();
	for (int y = 0; y < picture->height; y++) {
		const uint8* row = data.data() + offset + size_t(y) * bytesPerLine;
		for (int x = 0; x < picture->width; x++) {
			const uint8* p = row + x * 4;
			uint32 v =
			    byteOrder == 0 ? uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 : be32(p);
			picture->rgb.push_back(uint8(v >> 16));
			picture->rgb.push_back(uint8(v >> 8));
			picture->rgb.push_back(uint8(v));
		}
	}
	return true;
}

} // namespace kesto
