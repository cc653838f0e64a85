#ifndef E2E_SUPPORT_H
#define E2E_SUPPORT_H
// What the end-to-end tests share: the programs of the build tree, waiting
// for a condition with a generous bound, the first word bescript prints, and
// the mouse steps of a drag as a user makes it (xdotool words).

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

inline std::string bin(const std::string& program)
{
	return std::string(KESTO_BUILD_DIR) + "/bin/" + program;
}

// Whether condition holds before deadline, asked every 50 ms: a bound for a
// loaded machine, never a measurement.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::steady_clock::duration deadline)
{
	auto end = std::chrono::steady_clock::now() + deadline;
	while (true) {
		if (condition())
			return true;
		if (std::chrono::steady_clock::now() >= end)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
}

// First number (or word) that bescript -o printed.
inline std::string first_word(const std::string& text)
{
	std::istringstream in(text);
	std::string word;
	in >> word;
	return word;
}

struct Point {
	int x, y;
};

// Pressed at from, moved to to in four steps and let go, with pauses a
// hand leaves; for one xdotool run.
inline std::vector<std::string> drag_steps(Point from, Point to)
{
	auto at = [](int x, int y) {
		return std::vector<std::string>{"mousemove", std::to_string(x), std::to_string(y), "sleep",
		                                "0.2"};
	};
	std::vector<std::string> steps = at(from.x, from.y);
	steps.insert(steps.end(), {"mousedown", "1", "sleep", "0.2"});
	for (int step = 1; step <= 4; step++) {
		std::vector<std::string> move =
		    at(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
		steps.insert(steps.end(), move.begin(), move.end());
	}
	steps.insert(steps.end(), {"mouseup", "1", "sleep", "0.2"});
	return steps;
}

} // namespace e2e

#endif // E2E_SUPPORT_H
