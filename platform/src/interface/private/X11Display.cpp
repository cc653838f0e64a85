#include "Display.h"

namespace BPrivate {

Display* create_x11_display()
{
	return NULL;
}

} // namespace BPrivate
