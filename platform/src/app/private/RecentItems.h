#ifndef _APP_RECENT_ITEMS_H
#define _APP_RECENT_ITEMS_H

namespace BPrivate {

// Puts the executable first in the roster's recent applications (those it
// launched).
void add_recent_app(const char* path);

} // namespace BPrivate

#endif // _APP_RECENT_ITEMS_H
