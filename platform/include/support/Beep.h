#ifndef _BEEP_H
#define _BEEP_H

#include <SupportDefs.h>

// Rings the bell of the X display the application is connected to, or of
// its terminal when it has none (B_ERROR when neither can be rung).
status_t beep();
// Named sound events: each rings the bell here, as no sound is configured.
status_t system_beep(const char* eventName);
status_t add_system_beep_event(const char* eventName, uint32 flags = 0);

#endif // _BEEP_H
