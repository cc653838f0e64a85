#ifndef _SUPPORT_BEEP_HOOK_H
#define _SUPPORT_BEEP_HOOK_H

#include <SupportDefs.h>

namespace BPrivate {

// The display's bell, set by the display backend once it is connected (the
// support kit knows no display); NULL rings the terminal's.
typedef status_t (*beep_hook)();
void set_beep_hook(beep_hook hook);

} // namespace BPrivate

#endif // _SUPPORT_BEEP_HOOK_H
