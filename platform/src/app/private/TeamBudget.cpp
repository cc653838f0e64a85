#include "app/private/TeamBudget.h"

#include <malloc.h>
#include <stdio.h>

#include <mutex>
#include <set>

namespace BPrivate {

// Freed memory is handed back to the system once this much has been given
// back since the last time: the allocator keeps it otherwise.
static const size_t kTrimEvery = 32 * 1024 * 1024;

class TeamBudgetState {
public:
	std::mutex lock;
	std::set<TeamShare*> shares;
	size_t total = 0;
	size_t limit = kMaxTeamBuffered;
	size_t givenSinceTrim = 0;

	static TeamBudgetState& Get()
	{
		static TeamBudgetState* sState = new TeamBudgetState;
		return *sState;
	}

	// The attached share holding the most, other than exclude.
	TeamShare* Largest(const TeamShare* exclude)
	{
		TeamShare* largest = NULL;
		for (TeamShare* share : shares) {
			if (share != exclude && !share->fEvicted &&
			    (largest == NULL || share->fHeld > largest->fHeld))
				largest = share;
		}
		return largest;
	}

	void Release(size_t bytes)
	{
		total -= bytes;
		givenSinceTrim += bytes;
	}

	// Whether the allocator should be asked to give memory back; called
	// with the lock held, the trim itself happens after.
	bool WantsTrim()
	{
		if (givenSinceTrim < kTrimEvery)
			return false;
		givenSinceTrim = 0;
		return true;
	}
};

TeamShare::TeamShare(std::function<void()> evict) : fEvict(std::move(evict))
{
	TeamBudgetState& state = TeamBudgetState::Get();
	std::lock_guard<std::mutex> guard(state.lock);
	state.shares.insert(this);
}

TeamShare::~TeamShare()
{
	TeamBudgetState& state = TeamBudgetState::Get();
	bool trim = false;
	{
		std::lock_guard<std::mutex> guard(state.lock);
		state.shares.erase(this);
		if (!fEvicted && fHeld > 0)
			state.Release(fHeld);
		fHeld = 0;
		trim = state.WantsTrim();
	}
	if (trim)
		malloc_trim(0);
}

void TeamShare::Detach()
{
	TeamBudgetState& state = TeamBudgetState::Get();
	std::lock_guard<std::mutex> guard(state.lock);
	state.shares.erase(this);
	fAttached = false;
}

size_t TeamShare::Held() const
{
	TeamBudgetState& state = TeamBudgetState::Get();
	std::lock_guard<std::mutex> guard(state.lock);
	return fHeld;
}

bool TeamShare::Take(size_t bytes)
{
	TeamBudgetState& state = TeamBudgetState::Get();
	bool trim = false;
	bool taken = false;
	{
		std::lock_guard<std::mutex> guard(state.lock);
		if (fEvicted)
			return false;
		while (bytes > state.limit || state.total > state.limit - bytes) {
			TeamShare* largest = state.Largest(this);
			// The one asking holds the most: it is the one to refuse.
			if (largest == NULL || largest->fHeld <= fHeld + bytes)
				break;
			// Its bytes count as free at once: its buffers go as soon as
			// its threads see the connection closed.
			largest->fEvicted = true;
			state.Release(largest->fHeld);
			largest->fHeld = 0;
			state.shares.erase(largest);
			largest->fAttached = false;
			if (largest->fEvict)
				largest->fEvict();
		}
		if (bytes <= state.limit && state.total <= state.limit - bytes) {
			state.total += bytes;
			fHeld += bytes;
			taken = true;
		}
		trim = state.WantsTrim();
	}
	if (trim)
		malloc_trim(0);
	return taken;
}

void TeamShare::Give(size_t bytes)
{
	TeamBudgetState& state = TeamBudgetState::Get();
	bool trim = false;
	{
		std::lock_guard<std::mutex> guard(state.lock);
		// An evicted share's bytes were counted free when it was evicted.
		if (fEvicted)
			return;
		if (bytes > fHeld)
			bytes = fHeld;
		fHeld -= bytes;
		state.Release(bytes);
		trim = state.WantsTrim();
	}
	if (trim)
		malloc_trim(0);
}

size_t team_buffered()
{
	TeamBudgetState& state = TeamBudgetState::Get();
	std::lock_guard<std::mutex> guard(state.lock);
	return state.total;
}

void set_team_buffer_limit(size_t limit)
{
	TeamBudgetState& state = TeamBudgetState::Get();
	std::lock_guard<std::mutex> guard(state.lock);
	state.limit = limit == 0 ? kMaxTeamBuffered : limit;
}

} // namespace BPrivate
