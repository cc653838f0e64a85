#ifndef _INSTANTIATION_FAILURE_H
#define _INSTANTIATION_FAILURE_H

namespace BPrivate {

// Why this thread's last instantiate_object() or find_instantiation_func()
// found no function, in a line for people ("" when it found one).
const char* last_instantiation_failure();
// For an Instantiate() function that refuses its archive: why, for whoever
// made the object to say (the shelf, naming a zombie's reason).
void set_instantiation_failure(const char* why);

} // namespace BPrivate

#endif // _INSTANTIATION_FAILURE_H
