#ifndef _INSTANTIATION_FAILURE_H
#define _INSTANTIATION_FAILURE_H

namespace BPrivate {

// Why this thread's last instantiate_object() or find_instantiation_func()
// found no function, in a line for people ("" when it found one).
const char* last_instantiation_failure();

} // namespace BPrivate

#endif // _INSTANTIATION_FAILURE_H
