#ifndef _TEAM_BUDGET_H
#define _TEAM_BUDGET_H

#include <SupportDefs.h>

#include <stddef.h>

#include <functional>

// One budget for all the bytes a team holds for its connections: frames
// being read and output waiting for peers that read slowly. Each peer's own
// limits bound what one peer can make us hold; this bounds the sum, however
// many peers there are. When a connection needs more than is left, the
// connections that hold the most are closed first, until there is room or
// the one asking is itself the largest (it is then refused).
namespace BPrivate {

// All the connections of a team together, and a little more than two frames
// of the largest size.
const size_t kMaxTeamBuffered = 160 * 1024 * 1024;

class TeamShare {
public:
	// evict closes the connection (its socket shut down); it is called with
	// the budget's lock held and must not take a lock of the connection.
	explicit TeamShare(std::function<void()> evict);
	~TeamShare();
	TeamShare(const TeamShare&) = delete;
	TeamShare& operator=(const TeamShare&) = delete;

	// False, taking nothing, when no room can be made (the connection should
	// then be closed) or this share was evicted.
	bool Take(size_t bytes);
	void Give(size_t bytes);
	// No longer evicted by others (before the connection's socket closes);
	// what it holds is still counted until given back.
	void Detach();

	size_t Held() const;

private:
	friend class TeamBudgetState;
	std::function<void()> fEvict;
	size_t fHeld = 0;
	bool fEvicted = false;
	bool fAttached = true;
};

// What every connection of the team holds now (for tests and benchmarks).
size_t team_buffered();
// Sets the limit (tests); 0 restores kMaxTeamBuffered.
void set_team_buffer_limit(size_t limit);

} // namespace BPrivate

#endif // _TEAM_BUDGET_H
