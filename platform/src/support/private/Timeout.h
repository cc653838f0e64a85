#ifndef _TIMEOUT_H
#define _TIMEOUT_H

#include <OS.h>

#include <algorithm>

namespace BPrivate {

// A finite timeout at least this long (about 142 years) waits for ever: the
// clocks a wait is measured with cannot count much further from now in
// nanoseconds, and a longer wait would overflow into one that ends at once.
constexpr bigtime_t kLongestTimeout = (bigtime_t)1 << 52;

inline bool is_infinite_timeout(bigtime_t timeout)
{
	return timeout >= kLongestTimeout;
}

// The system_time() at which a wait of timeout ends (at once for one that is
// not positive), B_INFINITE_TIMEOUT when it never does.
inline bigtime_t deadline_after(bigtime_t timeout)
{
	if (is_infinite_timeout(timeout))
		return B_INFINITE_TIMEOUT;
	return system_time() + std::max<bigtime_t>(timeout, 0);
}

} // namespace BPrivate

#endif // _TIMEOUT_H
