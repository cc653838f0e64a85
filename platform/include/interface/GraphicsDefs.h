#ifndef _GRAPHICS_DEFS_H
#define _GRAPHICS_DEFS_H

#include <SupportDefs.h>

typedef struct pattern {
	uint8 data[8];
} pattern;

extern const pattern B_SOLID_HIGH;
extern const pattern B_MIXED_COLORS;
extern const pattern B_SOLID_LOW;

typedef struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;
} rgb_color;

extern const rgb_color B_TRANSPARENT_COLOR;
extern const uint8 B_TRANSPARENT_MAGIC_CMAP8;
extern const uint16 B_TRANSPARENT_MAGIC_RGBA15;
extern const uint16 B_TRANSPARENT_MAGIC_RGBA15_BIG;
extern const uint32 B_TRANSPARENT_MAGIC_RGBA32;
extern const uint32 B_TRANSPARENT_MAGIC_RGBA32_BIG;
extern const uint8 B_TRANSPARENT_8_BIT;
extern const rgb_color B_TRANSPARENT_32_BIT;

typedef struct color_map {
	int32 id;
	rgb_color color_list[256];
	uint8 inversion_map[256];
	uint8 index_map[32768];
} color_map;

// The system colour map of B_CMAP8.
const color_map* system_colors();

typedef enum {
	B_NO_COLOR_SPACE = 0x0000,
	B_RGB32 = 0x0008,
	B_RGBA32 = 0x2008,
	B_RGB24 = 0x0003,
	B_RGB16 = 0x0005,
	B_RGB15 = 0x0010,
	B_RGBA15 = 0x2010,
	B_CMAP8 = 0x0004,
	B_GRAY8 = 0x0002,
	B_GRAY1 = 0x0001,
	B_RGB32_BIG = 0x1008,
	B_RGBA32_BIG = 0x3008,
	B_RGB24_BIG = 0x1003,
	B_RGB16_BIG = 0x1005,
	B_RGB15_BIG = 0x1010,
	B_RGBA15_BIG = 0x3010,
	B_YCbCr422 = 0x4000,
	B_YCbCr411 = 0x4001,
	B_YCbCr444 = 0x4003,
	B_YCbCr420 = 0x4004,
	B_YUV422 = 0x4020,
	B_YUV411 = 0x4021,
	B_YUV444 = 0x4023,
	B_YUV420 = 0x4024,
	B_YUV9 = 0x402C,
	B_YUV12 = 0x402D,
	B_UVL24 = 0x4030,
	B_UVL32 = 0x4031,
	B_UVLA32 = 0x6031,
	B_LAB24 = 0x4032,
	B_LAB32 = 0x4033,
	B_LABA32 = 0x6033,
	B_HSI24 = 0x4040,
	B_HSI32 = 0x4041,
	B_HSIA32 = 0x6041,
	B_HSV24 = 0x4042,
	B_HSV32 = 0x4043,
	B_HSVA32 = 0x6043,
	B_HLS24 = 0x4044,
	B_HLS32 = 0x4045,
	B_HLSA32 = 0x6045,
	B_CMY24 = 0xC001,
	B_CMY32 = 0xC002,
	B_CMYA32 = 0xE002,
	B_CMYK32 = 0xC003,
	// Older names
	B_MONOCHROME_1_BIT = B_GRAY1,
	B_GRAYSCALE_8_BIT = B_GRAY8,
	B_COLOR_8_BIT = B_CMAP8,
	B_RGB_32_BIT = B_RGB32,
	B_RGB_16_BIT = B_RGB15,
	B_BIG_RGB_32_BIT = B_RGB32_BIG,
	B_BIG_RGB_16_BIT = B_RGB15_BIG,
	B_RGB32_LITTLE = B_RGB32,
	B_RGBA32_LITTLE = B_RGBA32,
	B_RGB24_LITTLE = B_RGB24,
	B_RGB16_LITTLE = B_RGB16,
	B_RGB15_LITTLE = B_RGB15,
	B_RGBA15_LITTLE = B_RGBA15
} color_space;

// What a colour space supports, from bitmaps_support_space().
enum { B_VIEWS_SUPPORT_DRAW_BITMAP = 0x1, B_BITMAPS_SUPPORT_ATTACHED_VIEWS = 0x2 };

bool bitmaps_support_space(color_space space, uint32* supportFlags);
status_t get_pixel_size_for(color_space space, size_t* pixelChunk, size_t* rowAlignment,
                            size_t* pixelsPerChunk);

typedef enum {
	B_OP_COPY,
	B_OP_OVER,
	B_OP_ERASE,
	B_OP_INVERT,
	B_OP_ADD,
	B_OP_SUBTRACT,
	B_OP_BLEND,
	B_OP_MIN,
	B_OP_MAX,
	B_OP_SELECT,
	B_OP_ALPHA
} drawing_mode;

enum source_alpha { B_PIXEL_ALPHA = 0, B_CONSTANT_ALPHA };

enum alpha_function { B_ALPHA_OVERLAY = 0, B_ALPHA_COMPOSITE };

typedef struct screen_id {
	int32 id;
} screen_id;

extern const screen_id B_MAIN_SCREEN_ID;

struct overlay_rect_limits {
	uint16 horizontal_alignment;
	uint16 vertical_alignment;
	uint16 width_alignment;
	uint16 height_alignment;
	uint16 min_width;
	uint16 max_width;
	uint16 min_height;
	uint16 max_height;
	uint32 reserved[8];
};

struct overlay_restrictions {
	overlay_rect_limits source;
	overlay_rect_limits destination;
	float min_width_scale;
	float max_width_scale;
	float min_height_scale;
	float max_height_scale;
	uint32 reserved[8];
};

// Screen modes
enum {
	B_8_BIT_640x480 = 0x00000001,
	B_8_BIT_800x600 = 0x00000002,
	B_8_BIT_1024x768 = 0x00000004,
	B_8_BIT_1280x1024 = 0x00000008,
	B_8_BIT_1600x1200 = 0x00000010,
	B_16_BIT_640x480 = 0x00000020,
	B_16_BIT_800x600 = 0x00000040,
	B_16_BIT_1024x768 = 0x00000080,
	B_16_BIT_1280x1024 = 0x00000100,
	B_16_BIT_1600x1200 = 0x00000200,
	B_32_BIT_640x480 = 0x00000400,
	B_32_BIT_800x600 = 0x00000800,
	B_32_BIT_1024x768 = 0x00001000,
	B_32_BIT_1280x1024 = 0x00002000,
	B_32_BIT_1600x1200 = 0x00004000,
	B_8_BIT_1152x900 = 0x00008000,
	B_16_BIT_1152x900 = 0x00010000,
	B_32_BIT_1152x900 = 0x00020000,
	B_15_BIT_640x480 = 0x00040000,
	B_15_BIT_800x600 = 0x00080000,
	B_15_BIT_1024x768 = 0x00100000,
	B_15_BIT_1280x1024 = 0x00200000,
	B_15_BIT_1600x1200 = 0x00400000,
	B_15_BIT_1152x900 = 0x00800000,
	B_8_BIT_640x400 = 0x80000000
};

// Bitmap flags
enum {
	B_BITMAP_CLEAR_TO_WHITE = 0x00000001,
	B_BITMAP_ACCEPTS_VIEWS = 0x00000002,
	B_BITMAP_IS_AREA = 0x00000004,
	B_BITMAP_IS_LOCKED = 0x00000008 | B_BITMAP_IS_AREA,
	B_BITMAP_IS_CONTIGUOUS = 0x00000010 | B_BITMAP_IS_LOCKED,
	B_BITMAP_IS_OFFSCREEN = 0x00000020,
	B_BITMAP_WILL_OVERLAY = 0x00000040 | B_BITMAP_IS_OFFSCREEN,
	B_BITMAP_RESERVE_OVERLAY_CHANNEL = 0x00000080
};

#define B_ANY_BYTES_PER_ROW -1

#endif // _GRAPHICS_DEFS_H
