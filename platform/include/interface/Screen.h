#ifndef _SCREEN_H
#define _SCREEN_H

#include <Accelerant.h>
#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

class BBitmap;
class BWindow;

// The screen a window is on (there is one): its frame, depth and colours.
class BScreen {
public:
	BScreen(screen_id id = B_MAIN_SCREEN_ID);
	BScreen(BWindow* window);
	~BScreen();

	bool IsValid();
	status_t SetToNext();

	color_space ColorSpace();
	BRect Frame();
	screen_id ID();

	status_t WaitForRetrace();
	status_t WaitForRetrace(bigtime_t timeout);

	uint8 IndexForColor(rgb_color color);
	uint8 IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255);
	rgb_color ColorForIndex(const uint8 index);
	uint8 InvertIndex(uint8 index);
	const color_map* ColorMap();

	// What the screen shows (no cursor is ever in it), in 32-bit colour.
	status_t GetBitmap(BBitmap** screenShot, bool drawCursor = true, BRect* bounds = NULL);
	status_t ReadBitmap(BBitmap* buffer, bool drawCursor = true, BRect* bounds = NULL);

	rgb_color DesktopColor();
	rgb_color DesktopColor(uint32 workspace);
	void SetDesktopColor(rgb_color color, bool makeDefault = true);
	void SetDesktopColor(rgb_color color, uint32 workspace, bool makeDefault = true);

	// The one mode the display runs in: the frame in 32-bit colour. The layer
	// never changes the display's mode.
	status_t ProposeMode(display_mode* target, const display_mode* low, const display_mode* high);
	status_t GetModeList(display_mode** modeList, uint32* count);
	status_t GetMode(display_mode* mode);
	status_t GetMode(uint32 workspace, display_mode* mode);
	status_t SetMode(display_mode* mode, bool makeDefault = false);
	status_t SetMode(uint32 workspace, display_mode* mode, bool makeDefault = false);
	status_t GetDeviceInfo(accelerant_device_info* info);
	status_t GetPixelClockLimits(display_mode* mode, uint32* low, uint32* high);
	status_t GetTimingConstraints(display_timing_constraints* constraints);
	status_t SetDPMS(uint32 dpmsState);
	uint32 DPMSState();
	uint32 DPMSCapabilites();

private:
	BScreen(const BScreen&);
	BScreen& operator=(const BScreen&);

	int32 fID;
};

#endif // _SCREEN_H
