// rlist: the resource lister.
//
//   rlist FILE...                   type, id, name and size of every resource
//   rlist -x TYPE:ID FILE           a hexadecimal dump of one resource
//   rlist -X TYPE:ID FILE           one resource's bytes, raw, to stdout
//   rlist --png TYPE:ID FILE OUT [SCALE]
//                                   a B_CMAP8 picture resource (a 16x16 or
//                                   32x32 icon, or an archived bitmap) as PNG,
//                                   each pixel SCALE pixels wide (default 1)
//   rlist --svg TYPE:ID FILE OUT    the same picture as a scalable SVG
//
// TYPE is four characters or a number; ID a number. Exit status: 0 done,
// 1 a file is damaged, unreadable or lacks the resource, 2 usage.

#include <Bitmap.h>
#include <GraphicsDefs.h>
#include <Message.h>

#include "CommandLine.h"
#include "InputFile.h"
#include "storage/private/ResourceFormat.h"
#include "support/private/TypeCodeText.h"

#include <png.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace RF = BPrivate::ResourceFormat;

namespace {

void usage(FILE* out)
{
	fprintf(out, "usage: rlist FILE...\n"
	             "       rlist -x TYPE:ID FILE\n"
	             "       rlist -X TYPE:ID FILE\n"
	             "       rlist --png TYPE:ID FILE OUT.png [SCALE]\n"
	             "       rlist --svg TYPE:ID FILE OUT.svg\n"
	             "       rlist --help | --version\n"
	             "rlist lists the resources attached to an executable or held in a resource\n"
	             "file, dumps one of them, or renders a picture resource as PNG.\n"
	             "  FILE...        type, id, name and size of every resource\n"
	             "  -x TYPE:ID     a hexadecimal dump of one resource\n"
	             "  -X TYPE:ID     one resource's bytes, raw, to standard output\n"
	             "  --png TYPE:ID  a B_CMAP8 icon or archived bitmap as PNG, each pixel\n"
	             "                 SCALE pixels wide (1 to 64, default 1)\n"
	             "  --svg TYPE:ID  the same picture as SVG, one square per pixel\n"
	             "TYPE is four characters or a number, ID a number. Exit status: 0 done,\n"
	             "1 a file is damaged, unreadable or lacks the resource, 2 usage.\n");
}

bool parse_selector(const char* text, type_code* type, int32* id)
{
	const char* colon = strrchr(text, ':');
	if (colon == NULL)
		return false;
	const std::string typeText(text, colon - text);
	if (typeText.size() == 4) {
		*type = ((uint32)(uint8)typeText[0] << 24) | ((uint32)(uint8)typeText[1] << 16) |
		        ((uint32)(uint8)typeText[2] << 8) | (uint32)(uint8)typeText[3];
	} else {
		char* end = NULL;
		errno = 0;
		const unsigned long value = strtoul(typeText.c_str(), &end, 0);
		if (typeText.empty() || *end != '\0' || errno != 0 || value > 0xFFFFFFFFUL)
			return false;
		*type = (type_code)value;
	}
	char* end = NULL;
	errno = 0;
	const long value = strtol(colon + 1, &end, 0);
	if (colon[1] == '\0' || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
		return false;
	*id = (int32)value;
	return true;
}

// Reads the resources of path; prints why and returns false when it cannot.
bool read_file(const char* path, RF::Location* location, std::vector<RF::ResourceItem>* items)
{
	// Without waiting for a FIFO's writer; anything but a file is refused next.
	const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
	if (fd < 0) {
		fprintf(stderr, "rlist: %s: %s\n", path, strerror(errno));
		return false;
	}
	RF::FdSource source(fd);
	std::string why;
	status_t status = source.InitCheck();
	if (status != B_OK)
		kesto::check_input_file(fd, SIZE_MAX, &why);
	else
		status = RF::read_resources(source, location, items, &why);
	close(fd);
	if (status != B_OK) {
		fprintf(stderr, "rlist: %s: damaged or not a resource file: %s\n", path, why.c_str());
		return false;
	}
	return true;
}

const RF::ResourceItem* find(const std::vector<RF::ResourceItem>& items, type_code type, int32 id)
{
	for (const RF::ResourceItem& item : items) {
		if (item.type == type && item.id == id)
			return &item;
	}
	return NULL;
}

int list(int count, char** paths)
{
	int result = 0;
	for (int i = 0; i < count; i++) {
		RF::Location location;
		std::vector<RF::ResourceItem> items;
		if (!read_file(paths[i], &location, &items)) {
			result = 1;
			continue;
		}
		if (count > 1)
			printf("%s%s:\n", i > 0 ? "\n" : "", paths[i]);
		printf("%s, %zu resource%s\n", RF::container_name(location.container), items.size(),
		       items.size() == 1 ? "" : "s");
		if (items.empty())
			continue;
		printf("%-10s %11s  %-32s %9s\n", "type", "id", "name", "size");
		for (const RF::ResourceItem& item : items) {
			const std::string name = "\"" + item.name + "\"";
			printf("%-10s %11d  %-32s %9zu\n", BPrivate::type_code_text(item.type, false).c_str(),
			       item.id, item.name.empty() ? "-" : name.c_str(), item.data.size());
		}
	}
	return result;
}

void hex_dump(const std::vector<uint8>& data)
{
	for (size_t row = 0; row < data.size(); row += 16) {
		printf("%08zx:", row);
		for (size_t i = row; i < row + 16; i++) {
			if (i < data.size())
				printf("%s%02x", (i - row) % 2 == 0 ? " " : "", data[i]);
			else
				printf("%s  ", (i - row) % 2 == 0 ? " " : "");
		}
		printf("  ");
		for (size_t i = row; i < row + 16 && i < data.size(); i++)
			putchar(data[i] >= 0x20 && data[i] < 0x7f ? data[i] : '.');
		putchar('\n');
	}
}

bool write_png(const char* path, const uint8* pixels, int32 width, int32 height, int32 bytesPerRow,
               int32 scale)
{
	FILE* file = fopen(path, "wb");
	if (file == NULL) {
		fprintf(stderr, "rlist: %s: %s\n", path, strerror(errno));
		return false;
	}
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
	png_infop info = png != NULL ? png_create_info_struct(png) : NULL;
	if (png == NULL || info == NULL || setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		fclose(file);
		fprintf(stderr, "rlist: %s: cannot write the PNG\n", path);
		return false;
	}
	png_init_io(png, file);
	png_set_IHDR(png, info, width * scale, height * scale, 8, PNG_COLOR_TYPE_RGBA,
	             PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	// Each index through the system colour map; the transparent index is
	// written transparent.
	const color_map* map = system_colors();
	std::vector<png_byte> row((size_t)width * scale * 4);
	for (int32 y = 0; y < height * scale; y++) {
		for (int32 x = 0; x < width * scale; x++) {
			const uint8 index = pixels[(y / scale) * bytesPerRow + x / scale];
			const rgb_color c = map->color_list[index];
			row[x * 4] = c.red;
			row[x * 4 + 1] = c.green;
			row[x * 4 + 2] = c.blue;
			row[x * 4 + 3] = index == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 255;
		}
		png_write_row(png, row.data());
	}
	png_write_end(png, info);
	png_destroy_write_struct(&png, &info);
	if (fclose(file) != 0) {
		fprintf(stderr, "rlist: %s: %s\n", path, strerror(errno));
		return false;
	}
	return true;
}

// The picture as an SVG of the same size: each run of like pixels in a row
// one rectangle, drawn with crisp edges, so that it scales as pixel art.
bool write_svg(const char* path, const uint8* pixels, int32 width, int32 height, int32 bytesPerRow)
{
	FILE* file = fopen(path, "w");
	if (file == NULL) {
		fprintf(stderr, "rlist: %s: %s\n", path, strerror(errno));
		return false;
	}
	fprintf(file,
	        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
	        "viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
	        (int)width, (int)height, (int)width, (int)height);
	const color_map* map = system_colors();
	for (int32 y = 0; y < height; y++) {
		for (int32 x = 0; x < width;) {
			const uint8 index = pixels[y * bytesPerRow + x];
			int32 run = 1;
			while (x + run < width && pixels[y * bytesPerRow + x + run] == index)
				run++;
			if (index != B_TRANSPARENT_MAGIC_CMAP8) {
				const rgb_color c = map->color_list[index];
				fprintf(file,
				        "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" "
				        "fill=\"#%02x%02x%02x\"/>\n",
				        (int)x, (int)y, (int)run, c.red, c.green, c.blue);
			}
			x += run;
		}
	}
	fprintf(file, "</svg>\n");
	if (fclose(file) != 0) {
		fprintf(stderr, "rlist: %s: %s\n", path, strerror(errno));
		return false;
	}
	return true;
}

// scale 0: as SVG.
bool write_picture(const char* path, const uint8* pixels, int32 width, int32 height,
                   int32 bytesPerRow, int32 scale)
{
	if (scale == 0)
		return write_svg(path, pixels, width, height, bytesPerRow);
	return write_png(path, pixels, width, height, bytesPerRow, scale);
}

int render(const RF::ResourceItem& item, const char* source, const char* out, int32 scale)
{
	if (item.data.size() == 256 || item.data.size() == 1024) {
		const int32 side = item.data.size() == 256 ? 16 : 32;
		return write_picture(out, item.data.data(), side, side, side, scale) ? 0 : 1;
	}
	BMessage archive;
	if (archive.Unflatten((const char*)item.data.data(), (ssize_t)item.data.size()) != B_OK) {
		fprintf(stderr, "rlist: %s: %s %d is neither an icon nor an archived bitmap\n", source,
		        BPrivate::type_code_text(item.type, false).c_str(), item.id);
		return 1;
	}
	BBitmap bitmap(&archive);
	if (bitmap.InitCheck() != B_OK || bitmap.ColorSpace() != B_CMAP8) {
		fprintf(stderr, "rlist: %s: %s %d is not an archived B_CMAP8 bitmap\n", source,
		        BPrivate::type_code_text(item.type, false).c_str(), item.id);
		return 1;
	}
	const BRect bounds = bitmap.Bounds();
	return write_picture(out, (const uint8*)bitmap.Bits(), bounds.IntegerWidth() + 1,
	                     bounds.IntegerHeight() + 1, bitmap.BytesPerRow(), scale)
	           ? 0
	           : 1;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 2) {
		usage(stderr);
		return 2;
	}
	const std::string option = argv[1];
	int status = kesto::standard_option(argv[1], "rlist", usage);
	if (status >= 0)
		return status;
	if (option == "-x" || option == "-X" || option == "--png" || option == "--svg") {
		const int needed = option == "--png" || option == "--svg" ? 5 : 4;
		type_code type;
		int32 id;
		int32 scale = option == "--svg" ? 0 : 1;
		if (option == "--png" && argc == 6) {
			scale = atoi(argv[5]);
			if (scale < 1 || scale > 64) {
				fprintf(stderr, "rlist: the scale is 1 to 64\n");
				return 2;
			}
		} else if (argc != needed) {
			usage(stderr);
			return 2;
		}
		if (!parse_selector(argv[2], &type, &id)) {
			usage(stderr);
			return 2;
		}
		RF::Location location;
		std::vector<RF::ResourceItem> items;
		if (!read_file(argv[3], &location, &items))
			return 1;
		const RF::ResourceItem* item = find(items, type, id);
		if (item == NULL) {
			fprintf(stderr, "rlist: %s: no resource %s %d\n", argv[3],
			        BPrivate::type_code_text(type, false).c_str(), id);
			return 1;
		}
		if (option == "-x")
			hex_dump(item->data);
		else if (option == "-X")
			fwrite(item->data.data(), 1, item->data.size(), stdout);
		else
			return render(*item, argv[3], argv[4], scale);
		return 0;
	}
	if (option[0] == '-')
		return kesto::unknown_option(argv[1], "rlist", usage);
	return list(argc - 1, argv + 1);
}
