#ifndef _APP_RECENT_ITEMS_H
#define _APP_RECENT_ITEMS_H

namespace BPrivate {

// Puts the application first in the roster's recent applications.
void add_recent_app(const char* signature);

} // namespace BPrivate

#endif // _APP_RECENT_ITEMS_H
