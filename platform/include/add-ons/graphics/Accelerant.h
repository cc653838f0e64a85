#ifndef _ACCELERANT_H
#define _ACCELERANT_H

#include <SupportDefs.h>

// The graphics driver's description of a display mode, as BScreen reports
// and proposes modes. The driver's own hook interface is not part of this
// layer: no program loads an accelerant here.

typedef struct {
	uint32 pixel_clock; // kHz
	uint16 h_display;
	uint16 h_sync_start;
	uint16 h_sync_end;
	uint16 h_total;
	uint16 v_display;
	uint16 v_sync_start;
	uint16 v_sync_end;
	uint16 v_total;
	uint32 flags;
} display_timing;

typedef struct {
	display_timing timing;
	uint32 space;
	uint16 virtual_width;
	uint16 virtual_height;
	uint16 h_display_start;
	uint16 v_display_start;
	uint32 flags;
} display_mode;

typedef struct {
	uint32 version;
	char name[32];
	char chipset[32];
	char serial_no[32];
	uint32 memory;
	uint32 dac_speed;
} accelerant_device_info;

typedef struct {
	uint16 h_res;
	uint16 h_sync_min;
	uint16 h_sync_max;
	uint16 h_blank_min;
	uint16 h_blank_max;
	uint16 v_res;
	uint16 v_sync_min;
	uint16 v_sync_max;
	uint16 v_blank_min;
	uint16 v_blank_max;
} display_timing_constraints;

// display_mode flags
enum {
	B_SCROLL = 1 << 0,
	B_8_BIT_DAC = 1 << 1,
	B_HARDWARE_CURSOR = 1 << 2,
	B_PARALLEL_ACCESS = 1 << 3,
	B_DPMS = 1 << 4,
	B_IO_FB_NA = 1 << 5
};

// display_timing flags
enum {
	B_BLANK_PEDESTAL = 1 << 27,
	B_TIMING_INTERLACED = 1 << 28,
	B_POSITIVE_HSYNC = 1 << 29,
	B_POSITIVE_VSYNC = 1 << 30,
	B_SYNC_ON_GREEN = 1U << 31
};

// Power states
enum { B_DPMS_ON = 1 << 0, B_DPMS_STAND_BY = 1 << 1, B_DPMS_SUSPEND = 1 << 2, B_DPMS_OFF = 1 << 3 };

#endif // _ACCELERANT_H
