#ifndef _TOKEN_SPACE_H
#define _TOKEN_SPACE_H

#include <SupportDefs.h>

class BHandler;

namespace BPrivate {

// Handler tokens: the numbers by which messengers and message headers name a
// handler inside its team. Thread-safe.
int32 new_handler_token(BHandler* handler);
void remove_handler_token(int32 token);
// The handler behind a token, or NULL. The pointer is only safe to use while
// the handler's looper is locked (or from its thread).
BHandler* handler_for_token(int32 token);

} // namespace BPrivate

#endif // _TOKEN_SPACE_H
