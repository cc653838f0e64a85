// Needs only the application's header: colours, rectangles, points and
// messages come with it.
#include <Application.h>

int main()
{
	BApplication app("application/x-vnd.Be-ApplicationOnlySample");
	rgb_color red = {255, 0, 0, 255};
	BRect frame(0, 0, 99, 49);
	BPoint center((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
	BMessage message(B_QUIT_REQUESTED);
	message.AddPoint("center", center);
	message.AddData("colour", B_RGB_COLOR_TYPE, &red, sizeof(red));
	uint32 keys = B_SHIFT_KEY | B_COMMAND_KEY;
	return frame.Contains(center) && keys != 0 ? 0 : 1;
}
