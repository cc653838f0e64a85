#ifndef _APP_HINT_H
#define _APP_HINT_H

namespace BPrivate {

// Registers executablePath as the app hint of signature in the MIME
// database, installing the type when needed, when no hint is set or the one
// set names a file that is gone. Failures are ignored: a launch never fails
// for want of a hint.
void update_app_hint(const char* signature, const char* executablePath);

} // namespace BPrivate

#endif // _APP_HINT_H
