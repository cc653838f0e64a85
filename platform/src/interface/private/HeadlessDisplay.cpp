#include "interface/private/Canvas.h"
#include "interface/private/Display.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace BPrivate {

namespace {

// Offscreen windows: the framebuffer is the picture. With
// BEAPI_HEADLESS_PNG_DIR set, every present also writes the window as
// <dir>/<title>.png.
class HeadlessWindow : public DisplayWindow {
public:
	explicit HeadlessWindow(const WindowConfig& config) : fTitle(config.title) {}

	void SetTitle(const char* title) override { fTitle = title != NULL ? title : ""; }
	void SetFrame(BRect) override {}
	void SetFlags(uint32) override {}
	void Show() override {}
	void Hide() override {}

	void Present(const Canvas& canvas, const IntRect&) override
	{
		const char* dir = getenv("BEAPI_HEADLESS_PNG_DIR");
		if (dir == NULL || dir[0] == '\0')
			return;
		std::string name;
		for (char c : fTitle)
			name += (isalnum((unsigned char)c) || c == '-' || c == '_') ? c : '_';
		if (name.empty())
			name = "window";
		std::string path = std::string(dir) + "/" + name + ".png";
		std::string temp = path + ".tmp";
		if (write_png(temp.c_str(), canvas.Bits(), canvas.Width(), canvas.Height(),
		              canvas.Width()) == B_OK)
			rename(temp.c_str(), path.c_str());
	}

private:
	std::string fTitle;
};

class HeadlessDisplay : public Display {
public:
	const char* Name() const override { return "headless"; }
	std::unique_ptr<DisplayWindow> CreateWindow(BWindow*, const WindowConfig& config) override
	{
		return std::unique_ptr<DisplayWindow>(new HeadlessWindow(config));
	}
	BRect ScreenFrame() const override { return BRect(0, 0, 1023, 767); }
};

} // namespace

Display* create_headless_display()
{
	return new HeadlessDisplay;
}

} // namespace BPrivate
