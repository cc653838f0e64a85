// Semaphores shared by the user's teams (SharedTable.h). A thread asking
// for more than is free waits, and while threads wait no newcomer passes
// them; the count shown is what is free less what the waiters ask for.
#include <OS.h>

#include "kernel/private/SharedTable.h"
#include "kernel/private/TableSlots.h"
#include "kernel/private/ThreadControl.h"
#include "support/private/ThisThread.h"

#include <string.h>

using namespace BPrivate;

namespace {

void free_slot(SemSlot* slot)
{
	slot->id = 0;
	slot->available = 0;
	slot->pending = 0;
	futex_wake(&slot->wakeups);
}

} // namespace

namespace BPrivate {

void delete_team_sems(SharedTable* table, const SharedOwner& owner)
{
	free_team_slots<SemSlot>(table, owner, free_slot);
}

} // namespace BPrivate

sem_id create_sem(int32 count, const char* name)
{
	if (count < 0)
		return B_BAD_VALUE;
	NewSlot<SemSlot> slot(B_NO_MORE_SEMS);
	if (slot.Get() == NULL)
		return slot.Status();
	slot->owner = this_team();
	copy_name(slot->name, name != NULL ? name : "unnamed semaphore");
	slot->available = count;
	slot->pending = 0;
	slot->latestHolder = -1;
	slot->id = slot.Id();
	return slot.Id();
}

status_t delete_sem(sem_id sem)
{
	LockedSlot<SemSlot> slot(sem);
	if (slot.Get() == NULL)
		return B_BAD_SEM_ID;
	free_slot(slot.Get());
	return B_OK;
}

status_t acquire_sem(sem_id sem)
{
	return acquire_sem_etc(sem, 1, 0, 0);
}

status_t acquire_sem_etc(sem_id sem, int32 count, uint32 flags, bigtime_t timeout)
{
	if (count < 1)
		return B_BAD_VALUE;
	status_t status;
	SharedTable* table = shared_table(&status);
	if (table == NULL)
		return B_BAD_SEM_ID;
	bigtime_t deadline = deadline_for(flags, timeout);
	TableLock lock(table);
	SemSlot* slot = slot_of<SemSlot>(table, sem);
	if (slot == NULL)
		return B_BAD_SEM_ID;
	if (slot->pending <= 0 && slot->available >= count) {
		slot->available -= count;
		slot->latestHolder = this_thread_id();
		return B_OK;
	}
	// A zero timeout asks only whether it could be had now.
	if ((flags & (B_RELATIVE_TIMEOUT | B_ABSOLUTE_TIMEOUT)) != 0 && deadline <= system_time())
		return B_WOULD_BLOCK;

	if (slot->pending > INT32_MAX - count)
		return B_NO_MORE_SEMS;
	slot->pending += count;
	set_waiting_state(B_THREAD_WAITING, sem);
	// Gives back what the thread asked for however the wait ends, a thread
	// killed in it included.
	struct Leave {
		TableLock& lock;
		SemSlot* slot;
		sem_id sem;
		int32 count;
		status_t* result;
		~Leave()
		{
			lock.Lock();
			if (slot->id == sem) {
				slot->pending -= count;
				// What this waiter leaves may be enough for another.
				if (*result != B_OK && slot->available > 0)
					futex_wake(&slot->wakeups);
			}
			set_waiting_state(B_THREAD_RUNNING, -1);
		}
	};
	status_t result = B_ERROR;
	{
		Leave leave{lock, slot, sem, count, &result};
		while (true) {
			status_t waited = wait_for_change(table, lock, &slot->wakeups, deadline, flags);
			if (slot->id != sem) {
				result = B_BAD_SEM_ID;
				break;
			}
			if (slot->available >= count) {
				slot->available -= count;
				slot->latestHolder = this_thread_id();
				result = B_OK;
				break;
			}
			if (waited != B_OK) {
				result = waited;
				break;
			}
		}
	}
	return result;
}

status_t release_sem(sem_id sem)
{
	return release_sem_etc(sem, 1, 0);
}

status_t release_sem_etc(sem_id sem, int32 count, uint32 flags)
{
	(void)flags; // the scheduler decides here whom to run next
	if (count < 1)
		return B_BAD_VALUE;
	LockedSlot<SemSlot> slot(sem);
	if (slot.Get() == NULL)
		return B_BAD_SEM_ID;
	if (slot->available > INT32_MAX - count)
		return B_BAD_VALUE;
	slot->available += count;
	if (slot->pending > 0)
		futex_wake(&slot->wakeups);
	return B_OK;
}

status_t get_sem_count(sem_id sem, int32* count)
{
	if (count == NULL)
		return B_BAD_VALUE;
	LockedSlot<SemSlot> slot(sem);
	if (slot.Get() == NULL)
		return B_BAD_SEM_ID;
	*count = slot->available - slot->pending;
	return B_OK;
}

status_t set_sem_owner(sem_id sem, team_id team)
{
	return set_slot_owner<SemSlot>(sem, team, B_BAD_SEM_ID);
}

namespace {

void fill_sem_info(const SemSlot& slot, sem_info* info)
{
	info->sem = slot.id;
	info->team = slot.owner.team;
	memcpy(info->name, slot.name, sizeof(info->name));
	info->count = slot.available - slot.pending;
	info->latest_holder = slot.latestHolder;
}

} // namespace

status_t _get_sem_info(sem_id sem, sem_info* info, size_t size)
{
	return get_slot_info<SemSlot>(sem, info, size, B_BAD_SEM_ID, fill_sem_info);
}

status_t _get_next_sem_info(team_id team, int32* cookie, sem_info* info, size_t size)
{
	return get_next_slot_info<SemSlot>(team, cookie, info, size, fill_sem_info);
}
