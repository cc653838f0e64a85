#ifndef KESTO_KERNEL_TEST_ENV_H
#define KESTO_KERNEL_TEST_ENV_H

// What the kernel kit's tests share: a runtime folder of their own (the
// shared object table lives there), a peer team, and waiting for a state
// that another thread or team reaches.

#include <OS.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TestEnv.h"

namespace kesto {

// Set up before any test touches the table, gone after the last.
class KernelTestEnvironment : public testing::Environment {
public:
	void SetUp() override { fEnv = new TestEnv; }
	void TearDown() override
	{
		delete fEnv;
		fEnv = nullptr;
	}

private:
	TestEnv* fEnv = nullptr;
};

// Spins until the condition holds: for states another thread reaches, never
// for time to pass.
template <typename F> void wait_until(F condition)
{
	while (!condition())
		std::this_thread::yield();
}

inline int32 sem_count(sem_id sem)
{
	int32 count = 0;
	get_sem_count(sem, &count);
	return count;
}

// Runs kernel_peer with the arguments to its end; its output goes to *output.
inline int run_peer(const std::vector<std::string>& arguments, std::string* output)
{
	std::vector<std::string> argv = {binary_path("kernel_peer")};
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	return run_command(argv, output, std::chrono::milliseconds(60000));
}

} // namespace kesto

#endif // KESTO_KERNEL_TEST_ENV_H
