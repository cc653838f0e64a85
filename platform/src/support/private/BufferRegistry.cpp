#include "support/private/BufferRegistry.h"

#include <map>
#include <mutex>

namespace BPrivate {

namespace {

struct Registry {
	std::mutex lock;
	// start address -> size
	std::map<uintptr_t, size_t> buffers;
};

Registry& registry()
{
	// Never destroyed: buffers may be unregistered from static destructors.
	static Registry* sRegistry = new Registry;
	return *sRegistry;
}

} // namespace

void register_buffer(const void* start, size_t size)
{
	if (start == NULL)
		return;
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	r.buffers[(uintptr_t)start] = size;
}

void unregister_buffer(const void* start)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	r.buffers.erase((uintptr_t)start);
}

bool buffer_bounds(const void* p, size_t* available)
{
	if (p == NULL)
		return false;
	uintptr_t address = (uintptr_t)p;
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	auto it = r.buffers.upper_bound(address);
	if (it == r.buffers.begin())
		return false;
	--it;
	uintptr_t start = it->first;
	size_t size = it->second;
	if (address - start >= size)
		return false;
	if (available != NULL)
		*available = size - (address - start);
	return true;
}

} // namespace BPrivate
