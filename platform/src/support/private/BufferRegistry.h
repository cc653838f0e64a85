#ifndef _BUFFER_REGISTRY_H
#define _BUFFER_REGISTRY_H

#include <SupportDefs.h>

// Buffers the layer hands out whose length the receiver does not learn
// (resource data read by BResources::LoadResource, for instance). A reader
// given only a pointer, such as BMessage::Unflatten(const char*), asks here
// how many bytes it may read from that pointer on. All functions are
// thread-safe.
namespace BPrivate {

// Registers [start, start + size). Registering a start that is already known
// replaces its size.
void register_buffer(const void* start, size_t size);

// Forgets the buffer that begins at start; unknown starts are ignored.
void unregister_buffer(const void* start);

// When p lies inside a registered buffer, stores the number of bytes from p
// to that buffer's end in *available and returns true.
bool buffer_bounds(const void* p, size_t* available);

} // namespace BPrivate

#endif // _BUFFER_REGISTRY_H
