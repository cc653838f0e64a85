// Areas: memory a team maps and other teams of the user can clone. The
// memory is a file in the runtime folder's kernel folder, named by the area
// that made it and removed when no area uses it any more; the areas of every
// team are listed in the shared table (SharedTable.h).
#include <OS.h>

#include "kernel/private/SharedTable.h"
#include "kernel/private/TableSlots.h"
#include "support/private/ErrnoStatus.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

using namespace BPrivate;

namespace {

// This team's mappings, kept here: what is unmapped, moved or protected is
// never taken from the shared table, which any of the user's teams can write.
struct Mapping {
	void* address;
	size_t size;
};

std::mutex sMappingsLock;
std::map<area_id, Mapping>* sMappings = new std::map<area_id, Mapping>;

void remember(area_id area, void* address, size_t size)
{
	std::lock_guard<std::mutex> guard(sMappingsLock);
	(*sMappings)[area] = Mapping{address, size};
}

bool own_mapping(area_id area, Mapping* mapping)
{
	std::lock_guard<std::mutex> guard(sMappingsLock);
	auto found = sMappings->find(area);
	if (found == sMappings->end())
		return false;
	*mapping = found->second;
	return true;
}

void forget(area_id area)
{
	std::lock_guard<std::mutex> guard(sMappingsLock);
	sMappings->erase(area);
}

void file_name(area_id memory, char* name, size_t size)
{
	snprintf(name, size, "area-%d", (int)memory);
}

bool is_own(const AreaSlot& slot)
{
	SharedOwner self = this_team();
	return slot.owner.team == self.team && slot.owner.start == self.start;
}

// An area of this team's that it has mapped, *mapping where: another
// team's memory is not ours to unmap, resize or protect.
bool own_area(const LockedSlot<AreaSlot>& slot, Mapping* mapping)
{
	return slot.Get() != NULL && is_own(*slot.Get()) && own_mapping(slot->id, mapping);
}

int protection_flags(uint32 protection)
{
	int flags = 0;
	if ((protection & B_READ_AREA) != 0)
		flags |= PROT_READ;
	if ((protection & B_WRITE_AREA) != 0)
		flags |= PROT_WRITE | PROT_READ;
	return flags;
}

// Frees the slot; the file goes with the last area that maps it.
void free_slot(SharedTable* table, AreaSlot* slot)
{
	area_id memory = slot->memory;
	slot->id = 0;
	for (const AreaSlot& other : table->areas) {
		if (other.id != 0 && other.memory == memory)
			return;
	}
	char name[32];
	file_name(memory, name, sizeof(name));
	unlinkat(kernel_folder(), name, 0);
}

// Maps the file where addressSpec asks it to be.
status_t map_file(int fd, void** address, uint32 addressSpec, size_t size, uint32 lock,
                  uint32 protection)
{
	int flags = MAP_SHARED;
	void* hint = NULL;
	switch (addressSpec) {
	case B_ANY_ADDRESS:
	case B_ANY_KERNEL_ADDRESS:
		break;
	case B_EXACT_ADDRESS:
	case B_CLONE_ADDRESS:
		if (address == NULL || ((uintptr_t)*address % B_PAGE_SIZE) != 0)
			return B_BAD_VALUE;
		hint = *address;
		flags |= MAP_FIXED_NOREPLACE;
		break;
	case B_BASE_ADDRESS:
		if (address == NULL)
			return B_BAD_VALUE;
		hint = *address;
		break;
	default:
		return B_BAD_VALUE;
	}
	// Locked memory is there from the start.
	if (lock == B_FULL_LOCK || lock == B_CONTIGUOUS || lock == B_LOMEM)
		flags |= MAP_POPULATE;
	void* mapped = mmap(hint, size, protection_flags(protection), flags, fd, 0);
	if (mapped == MAP_FAILED)
		return errno == EEXIST ? B_BAD_VALUE : B_NO_MEMORY;
	if ((flags & MAP_FIXED_NOREPLACE) != 0 && mapped != hint) {
		// An old kernel treats the flag as a hint only.
		munmap(mapped, size);
		return B_BAD_VALUE;
	}
	*address = mapped;
	return B_OK;
}

// A free slot, with its id taken; NULL when the table is full.
AreaSlot* new_slot(SharedTable* table)
{
	area_id id;
	AreaSlot* slot = next_free_slot<AreaSlot>(table, &id);
	if (slot != NULL) {
		memset(slot, 0, sizeof(*slot));
		slot->id = id;
	}
	return slot;
}

} // namespace

namespace BPrivate {

void delete_team_areas(SharedTable* table, const SharedOwner& owner)
{
	// A team that ends unmaps its memory with its address space.
	free_team_slots<AreaSlot>(table, owner, [table](AreaSlot* slot) { free_slot(table, slot); });
}

} // namespace BPrivate

area_id create_area(const char* name, void** startAddress, uint32 addressSpec, size_t size,
                    uint32 lock, uint32 protection)
{
	if (startAddress == NULL || size == 0 || size % B_PAGE_SIZE != 0 || lock > B_LOMEM ||
	    addressSpec == B_CLONE_ADDRESS)
		return B_BAD_VALUE;
	NewSlot<AreaSlot> slot(B_NO_MEMORY);
	if (slot.Get() == NULL)
		return slot.Status();
	area_id id = slot.Id();
	char fileName[32];
	file_name(id, fileName, sizeof(fileName));
	int fd = create_object_file(fileName);
	// The memory is reserved now, so that touching it later cannot fault
	// for want of room.
	if (fd < 0 || ftruncate(fd, (off_t)size) != 0 || posix_fallocate(fd, 0, (off_t)size) != 0) {
		if (fd >= 0) {
			close(fd);
			unlinkat(kernel_folder(), fileName, 0);
		}
		return B_NO_MEMORY;
	}
	void* address = *startAddress;
	status_t status = map_file(fd, &address, addressSpec, size, lock, protection);
	close(fd);
	if (status != B_OK) {
		unlinkat(kernel_folder(), fileName, 0);
		return status;
	}
	slot->owner = this_team();
	copy_name(slot->name, name != NULL ? name : "unnamed area");
	slot->size = size;
	slot->lock = lock;
	slot->protection = protection;
	slot->address = (uint64)(uintptr_t)address;
	slot->memory = id;
	slot->id = id;
	remember(id, address, size);
	*startAddress = address;
	return id;
}

area_id clone_area(const char* name, void** destAddress, uint32 addressSpec, uint32 protection,
                   area_id source)
{
	if (destAddress == NULL)
		return B_BAD_VALUE;
	status_t status;
	SharedTable* table = shared_table(&status);
	if (table == NULL)
		return B_BAD_VALUE;
	TableLock tableLock(table);
	AreaSlot* sourceSlot = slot_of<AreaSlot>(table, source);
	if (sourceSlot == NULL)
		return B_BAD_VALUE;
	AreaSlot copy = *sourceSlot;
	if (copy.size == 0 || copy.size % B_PAGE_SIZE != 0 || copy.size > (uint64)SIZE_MAX)
		return B_BAD_VALUE;
	char fileName[32];
	file_name(copy.memory, fileName, sizeof(fileName));
	int fd = openat(kernel_folder(), fileName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
		return B_BAD_VALUE;
	void* address = addressSpec == B_CLONE_ADDRESS ? (void*)(uintptr_t)copy.address : *destAddress;
	status = map_file(fd, &address, addressSpec, (size_t)copy.size, copy.lock, protection);
	close(fd);
	if (status != B_OK)
		return status;
	AreaSlot* slot = new_slot(table);
	if (slot == NULL) {
		munmap(address, (size_t)copy.size);
		return B_NO_MEMORY;
	}
	slot->owner = this_team();
	copy_name(slot->name, name != NULL ? name : copy.name);
	slot->size = copy.size;
	slot->lock = copy.lock;
	slot->protection = protection;
	slot->address = (uint64)(uintptr_t)address;
	slot->memory = copy.memory;
	remember(slot->id, address, (size_t)copy.size);
	*destAddress = address;
	return slot->id;
}

area_id find_area(const char* name)
{
	return find_slot_named<AreaSlot>(name);
}

area_id area_for(void* address)
{
	status_t status;
	SharedTable* table = shared_table(&status);
	if (table == NULL)
		return B_ERROR;
	(void)table;
	uintptr_t at = (uintptr_t)address;
	std::lock_guard<std::mutex> guard(sMappingsLock);
	for (const auto& entry : *sMappings) {
		uintptr_t start = (uintptr_t)entry.second.address;
		if (at >= start && at - start < entry.second.size)
			return entry.first;
	}
	return B_ERROR;
}

status_t delete_area(area_id area)
{
	LockedSlot<AreaSlot> slot(area);
	Mapping mapping;
	if (!own_area(slot, &mapping))
		return B_BAD_VALUE;
	munmap(mapping.address, mapping.size);
	forget(area);
	free_slot(slot.Table(), slot.Get());
	return B_OK;
}

status_t resize_area(area_id area, size_t newSize)
{
	if (newSize == 0 || newSize % B_PAGE_SIZE != 0)
		return B_BAD_VALUE;
	LockedSlot<AreaSlot> slot(area);
	Mapping mapping;
	if (!own_area(slot, &mapping))
		return B_BAD_VALUE;
	if (newSize == mapping.size)
		return B_OK;
	bool shared = false;
	for (const AreaSlot& other : slot.Table()->areas) {
		if (other.id != 0 && other.id != slot->id && other.memory == slot->memory)
			shared = true;
	}
	// Cutting memory that another area maps would fault its users.
	if (shared && newSize < mapping.size)
		return B_NOT_ALLOWED;
	char fileName[32];
	file_name(slot->memory, fileName, sizeof(fileName));
	int fd = openat(kernel_folder(), fileName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
		return B_NO_MEMORY;
	// The area stays where it is: it grows only into free address space.
	if (newSize > mapping.size &&
	    (ftruncate(fd, (off_t)newSize) != 0 || posix_fallocate(fd, 0, (off_t)newSize) != 0)) {
		close(fd);
		return B_NO_MEMORY;
	}
	void* moved = mremap(mapping.address, mapping.size, newSize, 0);
	if (moved == MAP_FAILED) {
		if (newSize > mapping.size)
			ftruncate(fd, (off_t)mapping.size);
		close(fd);
		return B_NO_MEMORY;
	}
	if (newSize < mapping.size)
		ftruncate(fd, (off_t)newSize);
	close(fd);
	slot->size = newSize;
	remember(area, mapping.address, newSize);
	return B_OK;
}

status_t set_area_protection(area_id area, uint32 newProtection)
{
	LockedSlot<AreaSlot> slot(area);
	Mapping mapping;
	if (!own_area(slot, &mapping))
		return B_BAD_VALUE;
	if (mprotect(mapping.address, mapping.size, protection_flags(newProtection)) != 0)
		return B_NOT_ALLOWED;
	slot->protection = newProtection;
	return B_OK;
}

namespace {

void fill_area_info(const AreaSlot& slot, area_info* info)
{
	memset(info, 0, sizeof(*info));
	info->area = slot.id;
	memcpy(info->name, slot.name, sizeof(info->name));
	info->size = (size_t)slot.size;
	info->lock = slot.lock;
	info->protection = slot.protection;
	info->team = slot.owner.team;
	info->address = (void*)(uintptr_t)slot.address;
	info->ram_size = (uint32)slot.size;
	// The pages of our own areas that are in memory now.
	Mapping mapping;
	if (is_own(slot) && own_mapping(slot.id, &mapping) && slot.lock != B_FULL_LOCK &&
	    slot.lock != B_CONTIGUOUS) {
		info->address = mapping.address;
		size_t pages = mapping.size / B_PAGE_SIZE;
		unsigned char vector[256];
		uint32 resident = 0;
		for (size_t done = 0; done < pages; done += sizeof(vector)) {
			size_t chunk = pages - done < sizeof(vector) ? pages - done : sizeof(vector);
			if (mincore((char*)info->address + done * B_PAGE_SIZE, chunk * B_PAGE_SIZE, vector) !=
			    0)
				break;
			for (size_t i = 0; i < chunk; i++)
				resident += vector[i] & 1;
		}
		info->ram_size = resident * B_PAGE_SIZE;
	}
}

} // namespace

status_t _get_area_info(area_id area, area_info* info, size_t size)
{
	return get_slot_info<AreaSlot>(area, info, size, B_BAD_VALUE, fill_area_info);
}

status_t _get_next_area_info(team_id team, int32* cookie, area_info* info, size_t size)
{
	return get_next_slot_info<AreaSlot>(team, cookie, info, size, fill_area_info);
}
