// Ports shared by the user's teams: the queue's state lives in the shared
// table (SharedTable.h), each message in a fixed slot of the port's own
// file beside it, which only the user can open.
#include <OS.h>

#include "kernel/private/SharedTable.h"
#include "kernel/private/TableSlots.h"
#include "support/private/ErrnoStatus.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <mutex>

using namespace BPrivate;

namespace {

const size_t kHeaderSize = 8; // code (int32) and size (uint32)
const off_t kSlotSize = (off_t)(kHeaderSize + kMaxPortMessageSize);

void file_name(port_id port, char* name, size_t size)
{
	snprintf(name, size, "port-%d", (int)port);
}

// The descriptors of the port files this team has opened.
std::mutex sFilesLock;
std::map<port_id, int>* sFiles = new std::map<port_id, int>;

int port_file(port_id port)
{
	std::lock_guard<std::mutex> guard(sFilesLock);
	auto found = sFiles->find(port);
	if (found != sFiles->end())
		return found->second;
	char name[32];
	file_name(port, name, sizeof(name));
	int fd = openat(kernel_folder(), name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
	if (fd >= 0)
		(*sFiles)[port] = fd;
	return fd;
}

void forget_file(port_id port)
{
	std::lock_guard<std::mutex> guard(sFilesLock);
	auto found = sFiles->find(port);
	if (found != sFiles->end()) {
		close(found->second);
		sFiles->erase(found);
	}
}

void free_slot(PortSlot* slot)
{
	char name[32];
	file_name(slot->id, name, sizeof(name));
	unlinkat(kernel_folder(), name, 0);
	forget_file(slot->id);
	slot->id = 0;
	slot->queued = 0;
	futex_wake(&slot->written);
	futex_wake(&slot->read);
}

// Whether a call may wait on: B_OK until its timeout's deadline passed, then
// B_WOULD_BLOCK for a zero (or less) relative timeout and B_TIMED_OUT for
// any other.
status_t time_left(uint32 flags, bigtime_t timeout, bigtime_t deadline)
{
	if ((flags & (B_RELATIVE_TIMEOUT | B_ABSOLUTE_TIMEOUT)) == 0 || deadline > system_time())
		return B_OK;
	return timeout <= 0 && (flags & B_RELATIVE_TIMEOUT) != 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
}

// Waits, under the lock, until the port has a message; B_OK then, with the
// slot still valid.
status_t wait_for_message(SharedTable* table, TableLock& lock, port_id port, uint32 flags,
                          bigtime_t timeout, PortSlot** slotOut)
{
	bigtime_t deadline = deadline_for(flags, timeout);
	while (true) {
		PortSlot* slot = slot_of<PortSlot>(table, port);
		if (slot == NULL) {
			forget_file(port);
			return B_BAD_PORT_ID;
		}
		if (slot->queued > 0) {
			*slotOut = slot;
			return B_OK;
		}
		if (slot->closed)
			return B_BAD_PORT_ID;
		status_t status = time_left(flags, timeout, deadline);
		if (status != B_OK)
			return status;
		status = wait_for_change(table, lock, &slot->written, deadline, flags);
		if (status != B_OK && (slot_of<PortSlot>(table, port) == NULL || slot->queued == 0))
			return slot_of<PortSlot>(table, port) == NULL ? (status_t)B_BAD_PORT_ID : status;
	}
}

// The first message of a port, waited for as flags and timeout say, its
// header read, with the table's lock held while this lives; Status() is B_OK
// once there is one.
class FirstMessage {
public:
	FirstMessage(port_id port, uint32 flags, bigtime_t timeout)
	    : fTable(shared_table(NULL)), fFile(fTable != NULL ? port_file(port) : -1),
	      fLock(fFile >= 0 ? fTable : NULL), fSlot(NULL), fStatus(B_BAD_PORT_ID), fHeader{0, 0}
	{
		if (fFile < 0)
			return;
		fStatus = wait_for_message(fTable, fLock, port, flags, timeout, &fSlot);
		if (fStatus == B_OK && pread(fFile, fHeader, kHeaderSize, Offset()) != (ssize_t)kHeaderSize)
			fStatus = B_IO_ERROR;
	}
	FirstMessage(const FirstMessage&) = delete;
	FirstMessage& operator=(const FirstMessage&) = delete;

	status_t Status() const { return fStatus; }
	PortSlot* Slot() const { return fSlot; }
	int File() const { return fFile; }
	// Where the message stands in the port's file.
	off_t Offset() const { return kSlotSize * fSlot->head; }
	int32 Code() const { return (int32)fHeader[0]; }
	// A size past what a slot holds was not written by us: taken as none.
	size_t Size() const { return fHeader[1] <= kMaxPortMessageSize ? fHeader[1] : 0; }

private:
	SharedTable* fTable;
	int fFile;
	TableLock fLock;
	PortSlot* fSlot;
	status_t fStatus;
	uint32 fHeader[2]; // code and size
};

} // namespace

namespace BPrivate {

void delete_team_ports(SharedTable* table, const SharedOwner& owner)
{
	free_team_slots<PortSlot>(table, owner, free_slot);
}

} // namespace BPrivate

port_id create_port(int32 capacity, const char* name)
{
	if (capacity < 1 || capacity > kMaxPortCapacity)
		return B_BAD_VALUE;
	NewSlot<PortSlot> slot(B_NO_MORE_PORTS);
	if (slot.Get() == NULL)
		return slot.Status();
	port_id id = slot.Id();
	char fileName[32];
	file_name(id, fileName, sizeof(fileName));
	int fd = create_object_file(fileName);
	if (fd < 0)
		return status_for_errno(errno) == B_NO_MORE_FDS ? (status_t)B_NO_MORE_FDS
		                                                : (status_t)B_NO_MORE_PORTS;
	// Sparse: only the messages written take memory.
	if (ftruncate(fd, kSlotSize * capacity) != 0) {
		close(fd);
		unlinkat(kernel_folder(), fileName, 0);
		return B_NO_MEMORY;
	}
	{
		std::lock_guard<std::mutex> guard(sFilesLock);
		(*sFiles)[id] = fd;
	}
	slot->owner = this_team();
	copy_name(slot->name, name != NULL ? name : "unnamed port");
	slot->capacity = capacity;
	slot->head = 0;
	slot->queued = 0;
	slot->total = 0;
	slot->closed = 0;
	slot->id = id;
	return id;
}

port_id find_port(const char* name)
{
	return find_slot_named<PortSlot>(name);
}

status_t write_port(port_id port, int32 code, const void* buffer, size_t bufferSize)
{
	return write_port_etc(port, code, buffer, bufferSize, 0, 0);
}

status_t write_port_etc(port_id port, int32 code, const void* buffer, size_t bufferSize,
                        uint32 flags, bigtime_t timeout)
{
	if ((buffer == NULL && bufferSize > 0) || bufferSize > kMaxPortMessageSize)
		return B_BAD_VALUE;
	status_t status;
	SharedTable* table = shared_table(&status);
	if (table == NULL)
		return B_BAD_PORT_ID;
	int fd = port_file(port);
	if (fd < 0)
		return B_BAD_PORT_ID;
	bigtime_t deadline = deadline_for(flags, timeout);
	TableLock lock(table);
	while (true) {
		PortSlot* slot = slot_of<PortSlot>(table, port);
		if (slot == NULL) {
			// Deleted by another team: the descriptor is of no more use.
			forget_file(port);
			return B_BAD_PORT_ID;
		}
		if (slot->closed)
			return B_BAD_PORT_ID;
		if (slot->queued < slot->capacity) {
			int32 index = (slot->head + slot->queued) % slot->capacity;
			off_t offset = kSlotSize * index;
			uint32 header[2] = {(uint32)code, (uint32)bufferSize};
			if (pwrite(fd, header, kHeaderSize, offset) != (ssize_t)kHeaderSize ||
			    (bufferSize > 0 && pwrite(fd, buffer, bufferSize, offset + (off_t)kHeaderSize) !=
			                           (ssize_t)bufferSize)) {
				return errno == EFAULT ? (status_t)B_BAD_ADDRESS : (status_t)B_NO_MEMORY;
			}
			slot->queued++;
			slot->total++;
			futex_wake(&slot->written);
			return B_OK;
		}
		status = time_left(flags, timeout, deadline);
		if (status != B_OK)
			return status;
		status = wait_for_change(table, lock, &slot->read, deadline, flags);
		if (status != B_OK) {
			slot = slot_of<PortSlot>(table, port);
			if (slot == NULL || slot->closed)
				return B_BAD_PORT_ID;
			if (slot->queued >= slot->capacity)
				return status;
		}
	}
}

ssize_t read_port(port_id port, int32* code, void* buffer, size_t bufferSize)
{
	return read_port_etc(port, code, buffer, bufferSize, 0, 0);
}

ssize_t read_port_etc(port_id port, int32* code, void* buffer, size_t bufferSize, uint32 flags,
                      bigtime_t timeout)
{
	if (code == NULL || (buffer == NULL && bufferSize > 0))
		return B_BAD_VALUE;
	FirstMessage message(port, flags, timeout);
	if (message.Status() != B_OK)
		return message.Status();
	PortSlot* slot = message.Slot();
	int fd = message.File();
	off_t offset = message.Offset();
	size_t size = message.Size();
	size_t copied = size < bufferSize ? size : bufferSize;
	if (copied > 0 && pread(fd, buffer, copied, offset + (off_t)kHeaderSize) != (ssize_t)copied)
		return errno == EFAULT ? (status_t)B_BAD_ADDRESS : (status_t)B_IO_ERROR;
	*code = message.Code();
	slot->head = (slot->head + 1) % slot->capacity;
	slot->queued--;
	futex_wake(&slot->read);
	// The slot's memory goes back until the next message fills it.
	if (size > 4096)
		fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset,
		          (off_t)(kHeaderSize + size));
	return (ssize_t)copied;
}

ssize_t port_buffer_size(port_id port)
{
	return port_buffer_size_etc(port, 0, 0);
}

ssize_t port_buffer_size_etc(port_id port, uint32 flags, bigtime_t timeout)
{
	FirstMessage message(port, flags, timeout);
	return message.Status() == B_OK ? (ssize_t)message.Size() : (ssize_t)message.Status();
}

ssize_t port_count(port_id port)
{
	LockedSlot<PortSlot> slot(port);
	return slot.Get() != NULL ? slot->queued : (ssize_t)B_BAD_PORT_ID;
}

status_t set_port_owner(port_id port, team_id team)
{
	return set_slot_owner<PortSlot>(port, team, B_BAD_PORT_ID);
}

status_t close_port(port_id port)
{
	LockedSlot<PortSlot> slot(port);
	if (slot.Get() == NULL || slot->closed)
		return B_BAD_PORT_ID;
	slot->closed = 1;
	futex_wake(&slot->written);
	futex_wake(&slot->read);
	return B_OK;
}

status_t delete_port(port_id port)
{
	LockedSlot<PortSlot> slot(port);
	if (slot.Get() == NULL)
		return B_BAD_PORT_ID;
	free_slot(slot.Get());
	return B_OK;
}

namespace {

void fill_port_info(const PortSlot& slot, port_info* info)
{
	info->port = slot.id;
	info->team = slot.owner.team;
	memcpy(info->name, slot.name, sizeof(info->name));
	info->capacity = slot.capacity;
	info->queue_count = slot.queued;
	info->total_count = slot.total;
}

} // namespace

status_t _get_port_info(port_id port, port_info* info, size_t size)
{
	return get_slot_info<PortSlot>(port, info, size, B_BAD_PORT_ID, fill_port_info);
}

status_t _get_next_port_info(team_id team, int32* cookie, port_info* info, size_t size)
{
	return get_next_slot_info<PortSlot>(team, cookie, info, size, fill_port_info);
}
