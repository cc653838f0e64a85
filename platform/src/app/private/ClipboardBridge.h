#ifndef _APP_CLIPBOARD_BRIDGE_H
#define _APP_CLIPBOARD_BRIDGE_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// How the system clipboard's text meets the display's clipboard (X's
// CLIPBOARD selection). The interface kit sets it once the application is
// connected to an X server; without one there is none.
struct ClipboardBridge {
	// The system clipboard was committed in this team with this text (NULL
	// when it holds none).
	void (*committed)(const char* text, size_t length);
	// The display's clipboard text, when a program outside the layer holds
	// it; false when nobody does, one of ours does, or it does not answer.
	bool (*fetch)(std::string* text);
};

void set_clipboard_bridge(const ClipboardBridge* bridge);

} // namespace BPrivate

#endif // _APP_CLIPBOARD_BRIDGE_H
