#ifndef _KERNEL_TABLE_SLOTS_H
#define _KERNEL_TABLE_SLOTS_H

#include "kernel/private/SharedTable.h"

#include <string.h>

namespace BPrivate {

// Where each kind of object (SemSlot, PortSlot, AreaSlot) lives in the
// table, so that the calls the kinds share are written once.
template <typename Slot> struct TableSlots;

template <> struct TableSlots<SemSlot> {
	static const int32 kCount = kMaxSems;
	static SemSlot* Of(SharedTable* table) { return table->sems; }
	static int32& Next(SharedTable* table) { return table->nextSem; }
	static bool Sound(const SemSlot&) { return true; }
};

template <> struct TableSlots<PortSlot> {
	static const int32 kCount = kMaxPorts;
	static PortSlot* Of(SharedTable* table) { return table->ports; }
	static int32& Next(SharedTable* table) { return table->nextPort; }
	// Any of the user's teams can write the table: a slot that does not
	// make sense is no port.
	static bool Sound(const PortSlot& slot)
	{
		return slot.capacity >= 1 && slot.capacity <= kMaxPortCapacity && slot.head >= 0 &&
		       slot.head < slot.capacity && slot.queued >= 0 && slot.queued <= slot.capacity;
	}
};

template <> struct TableSlots<AreaSlot> {
	static const int32 kCount = kMaxAreas;
	static AreaSlot* Of(SharedTable* table) { return table->areas; }
	static int32& Next(SharedTable* table) { return table->nextArea; }
	static bool Sound(const AreaSlot&) { return true; }
};

// The slot of the object id names (found as id % count), NULL when there is
// none; under the lock.
template <typename Slot> Slot* slot_of(SharedTable* table, int32 id)
{
	if (id <= 0)
		return NULL;
	Slot* slot = &TableSlots<Slot>::Of(table)[id % TableSlots<Slot>::kCount];
	if (slot->id != id || !TableSlots<Slot>::Sound(*slot))
		return NULL;
	return slot;
}

// A free slot for a new object, *id the id it is to get (ids count up,
// wrapping, past the slots in use); NULL when every slot is taken. The slot
// is not marked used: the caller sets its id once it is filled. Under the lock.
template <typename Slot> Slot* next_free_slot(SharedTable* table, int32* id)
{
	int32& next = TableSlots<Slot>::Next(table);
	for (int32 tries = 0; tries < TableSlots<Slot>::kCount; tries++) {
		int32 candidate = next;
		next = candidate == INT32_MAX ? 1 : candidate + 1;
		Slot* slot = &TableSlots<Slot>::Of(table)[candidate % TableSlots<Slot>::kCount];
		if (slot->id == 0) {
			*id = candidate;
			return slot;
		}
	}
	return NULL;
}

// A free slot for a new object, with the table's lock held while this lives
// and the objects of teams that are gone swept away first. Get() is NULL
// when there is none, Status() saying why: the table's trouble, or full when
// every slot is taken. The slot is marked used once its id is set.
template <typename Slot> class NewSlot {
public:
	explicit NewSlot(status_t full)
	    : fTable(shared_table(&fStatus)), fLock(fTable), fId(0), fSlot(NULL)
	{
		if (fTable == NULL)
			return;
		sweep_dead_teams(fTable);
		fSlot = next_free_slot<Slot>(fTable, &fId);
		if (fSlot == NULL)
			fStatus = full;
	}
	NewSlot(const NewSlot&) = delete;
	NewSlot& operator=(const NewSlot&) = delete;

	status_t Status() const { return fStatus; }
	int32 Id() const { return fId; }
	Slot* Get() const { return fSlot; }
	Slot* operator->() const { return fSlot; }

private:
	status_t fStatus;
	SharedTable* fTable;
	TableLock fLock;
	int32 fId;
	Slot* fSlot;
};

// The slot of the object id names, with the table's lock held while this
// lives. Get() is NULL when the table cannot be had or there is no such
// object.
template <typename Slot> class LockedSlot {
public:
	explicit LockedSlot(int32 id)
	    : fTable(shared_table(NULL)), fLock(fTable),
	      fSlot(fTable != NULL ? slot_of<Slot>(fTable, id) : NULL)
	{
	}
	LockedSlot(const LockedSlot&) = delete;
	LockedSlot& operator=(const LockedSlot&) = delete;

	SharedTable* Table() const { return fTable; }
	Slot* Get() const { return fSlot; }
	Slot* operator->() const { return fSlot; }

private:
	SharedTable* fTable;
	TableLock fLock;
	Slot* fSlot;
};

// Frees with free(slot) every object of the kind the team owned, as when it
// ends; under the lock.
template <typename Slot, typename Free>
void free_team_slots(SharedTable* table, const SharedOwner& owner, Free free)
{
	Slot* slots = TableSlots<Slot>::Of(table);
	for (int32 index = 0; index < TableSlots<Slot>::kCount; index++) {
		Slot& slot = slots[index];
		if (slot.id != 0 && slot.owner.team == owner.team && slot.owner.start == owner.start)
			free(&slot);
	}
}

// find_sem/find_port/find_area: the first object of the kind with the name.
template <typename Slot> int32 find_slot_named(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	SharedTable* table = shared_table(NULL);
	if (table == NULL)
		return B_NAME_NOT_FOUND;
	TableLock lock(table);
	const Slot* slots = TableSlots<Slot>::Of(table);
	for (int32 index = 0; index < TableSlots<Slot>::kCount; index++) {
		if (slots[index].id != 0 && strncmp(slots[index].name, name, B_OS_NAME_LENGTH) == 0)
			return slots[index].id;
	}
	return B_NAME_NOT_FOUND;
}

// set_*_owner: hands the object to another live team of the user's.
template <typename Slot> status_t set_slot_owner(int32 id, team_id team, status_t missing)
{
	LockedSlot<Slot> slot(id);
	if (slot.Get() == NULL)
		return missing;
	SharedOwner owner;
	if (team == current_team())
		owner = this_team();
	else if (!find_owner(team, &owner))
		return B_BAD_TEAM_ID;
	slot->owner = owner;
	return B_OK;
}

// _get_*_info: what fill(slot, info) tells of the object id names.
template <typename Slot, typename Info, typename Fill>
status_t get_slot_info(int32 id, Info* info, size_t size, status_t missing, Fill fill)
{
	if (info == NULL || size != sizeof(Info))
		return B_BAD_VALUE;
	LockedSlot<Slot> slot(id);
	if (slot.Get() == NULL)
		return missing;
	fill(*slot.Get(), info);
	return B_OK;
}

// _get_next_*_info: the team's next object from the slot *cookie counts to.
template <typename Slot, typename Info, typename Fill>
status_t get_next_slot_info(team_id team, int32* cookie, Info* info, size_t size, Fill fill)
{
	if (cookie == NULL || info == NULL || size != sizeof(Info))
		return B_BAD_VALUE;
	if (team == 0)
		team = current_team();
	SharedTable* table = shared_table(NULL);
	if (table == NULL)
		return B_BAD_VALUE;
	TableLock lock(table);
	const Slot* slots = TableSlots<Slot>::Of(table);
	for (int32 index = *cookie; index >= 0 && index < TableSlots<Slot>::kCount; index++) {
		if (slots[index].id != 0 && slots[index].owner.team == team) {
			fill(slots[index], info);
			*cookie = index + 1;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}

} // namespace BPrivate

#endif // _KERNEL_TABLE_SLOTS_H
