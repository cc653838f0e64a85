// Programs of the platform's day compare colours with operators of their own:
// the kit's header must leave that to them.
#include <InterfaceKit.h>

inline bool operator==(const rgb_color& a, const rgb_color& b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

inline bool operator!=(const rgb_color& a, const rgb_color& b)
{
	return !(a == b);
}

int main()
{
	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color darker = tint_color(panel, B_DARKEN_1_TINT);
	uchar component = darker.red;
	bool same = panel == darker;
	int result = same ? TRUE : FALSE;
	return panel != darker && component < panel.red ? result : 1;
}
