#ifndef E2E_VIRTUAL_DISPLAY_H
#define E2E_VIRTUAL_DISPLAY_H

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "XvfbSession.h"

// A picture of part of the screen, 8-bit red, green and blue per pixel.
struct Picture {
	int width = 0;
	int height = 0;
	std::vector<uint32_t> pixels; // 0xRRGGBB, rows top to bottom

	uint32_t At(int x, int y) const
	{
		if (x < 0 || y < 0 || x >= width || y >= height)
			return 0xFFFFFFFFu;
		return pixels[size_t(y) * width + x];
	}
	bool WritePng(const std::string& path) const;
};

inline uint32_t rgb(uint8_t r, uint8_t g, uint8_t b)
{
	return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// The test's X server with its window manager (an XvfbSession on a free
// display), and a connection for finding windows and reading its pixels.
class VirtualDisplay {
public:
	VirtualDisplay();
	~VirtualDisplay();

	// Why the display cannot be had on this machine (a program missing), or
	// empty when it can.
	static std::string Unavailable();

	bool Start(const std::string& logDir, std::string* error);
	void Stop();

	// ":N"
	const std::string& Name() const { return fName; }

	// The top-level X window whose title is exactly title, or 0.
	unsigned long FindWindow(const std::string& title);
	// The window's content area on the screen (without frame).
	bool WindowGeometry(unsigned long window, int* x, int* y, int* width, int* height);

	bool Grab(Picture* picture);
	bool GrabArea(int x, int y, int width, int height, Picture* picture);

private:
	struct XState;

	std::string fName;
	kesto::XvfbSession fSession;
	std::unique_ptr<XState> fX;
};

#endif // E2E_VIRTUAL_DISPLAY_H
