#ifndef _COLOR_CONTROL_DEPTH_H
#define _COLOR_CONTROL_DEPTH_H

#include <SupportDefs.h>

namespace BPrivate {

// The screen depth colour controls made from now on show their form for:
// 8 for the grid of system colours, 32 (the layer's screens) for the ramps.
void set_color_control_depth(int32 bits);
int32 color_control_depth();

} // namespace BPrivate

#endif // _COLOR_CONTROL_DEPTH_H
