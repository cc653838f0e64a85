#ifndef _SUPPORT_THIS_THREAD_H
#define _SUPPORT_THIS_THREAD_H

#include <OS.h>

namespace BPrivate {

// The calling thread's id (its kernel thread id), kept per thread and found
// again in the child of a fork.
thread_id this_thread_id();

} // namespace BPrivate

#endif // _SUPPORT_THIS_THREAD_H
