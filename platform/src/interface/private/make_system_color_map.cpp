// Writes the system colour map of B_CMAP8 as the initialiser of a color_map:
// the colours, the inversion map and the 15-bit index map. The build runs it
// once, so that no program spends its start-up searching the colours for
// each of the 32768 entries.
//
//   make_system_color_map OUTPUT

#include "interface/private/SystemColorList.h"

#include <stdio.h>

using BPrivate::kSystemColors;
using BPrivate::nearest_system_index;

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: make_system_color_map OUTPUT\n");
		return 2;
	}
	FILE* out = fopen(argv[1], "w");
	if (out == NULL) {
		perror(argv[1]);
		return 1;
	}
	fprintf(out, "// Written by make_system_color_map; do not edit.\n0,\n{\n");
	for (int i = 0; i < 256; i++) {
		const rgb_color& c = kSystemColors[i];
		fprintf(out, "{%d, %d, %d, %d},%s", c.red, c.green, c.blue, c.alpha,
		        i % 8 == 7 ? "\n" : " ");
	}

	// The index of each colour's inverse; the transparent index stays itself.
	fprintf(out, "},\n{\n");
	for (int i = 0; i < 256; i++) {
		int inverse = i == 255 ? 255
		                       : nearest_system_index(255 - kSystemColors[i].red,
		                                              255 - kSystemColors[i].green,
		                                              255 - kSystemColors[i].blue);
		fprintf(out, "%d,%s", inverse, i % 16 == 15 ? "\n" : " ");
	}

	// The index map is indexed by a 15-bit colour, 0RRRRRGGGGGBBBBB; each
	// 5-bit component stands for the 8-bit value it expands to.
	fprintf(out, "},\n{\n");
	for (int rgb15 = 0; rgb15 < 32768; rgb15++) {
		const int r5 = (rgb15 >> 10) & 0x1f;
		const int g5 = (rgb15 >> 5) & 0x1f;
		const int b5 = rgb15 & 0x1f;
		int index = nearest_system_index((r5 << 3) | (r5 >> 2), (g5 << 3) | (g5 >> 2),
		                                 (b5 << 3) | (b5 >> 2));
		fprintf(out, "%d,%s", index, rgb15 % 32 == 31 ? "\n" : " ");
	}
	fprintf(out, "}\n");
	if (fclose(out) != 0) {
		perror(argv[1]);
		return 1;
	}
	return 0;
}
