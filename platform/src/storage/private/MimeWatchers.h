#ifndef _MIME_WATCHERS_H
#define _MIME_WATCHERS_H

#include <Messenger.h>
#include <SupportDefs.h>

// Who hears of changes to the MIME database. The database is shared by every
// application of the user, so the watchers are too: one empty file each in
// the runtime directory's "mime-watchers" folder, its name the messenger's
// address. A watcher whose team is gone is dropped when a notice finds it so.
namespace BPrivate {
namespace MimeWatchers {

status_t add(const BMessenger& target);
// B_BAD_VALUE when target was not watching.
status_t remove(const BMessenger& target);

// Sends every watcher a B_META_MIME_CHANGED notice for type. extraType and
// largeIcon (0 or 1) go with icon changes; -1 and NULL leave them out.
void notify(const char* type, int32 which, const char* extraType = NULL, int largeIcon = -1);

} // namespace MimeWatchers
} // namespace BPrivate

#endif // _MIME_WATCHERS_H
