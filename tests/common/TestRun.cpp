/*
 * Runs the gtest suites and reduces the result to one exit status, in which a failure outranks a
 * skip. Only a run without failures but with skips goes on to walk the suites and print a line for
 * each skipped test. The reason on that line comes from the test itself, else from its suite, else
 * from the global result.
 */
#include "TestRun.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace kesto {

namespace {

// The message of the first skip in result, on one line; empty when none.
std::string skip_reason(const ::testing::TestResult& result)
{
	for (int i = 0; i < result.total_part_count(); i++) {
		const ::testing::TestPartResult& part = result.GetTestPartResult(i);
		if (!part.skipped())
			continue;
		std::string text = part.message();
		// gtest may put this line before the message. A skip without a message leaves nothing
		// after it, and "no reason given" keeps that apart from the empty string that means no
		// skip.
		if (text.rfind("Skipped\n", 0) == 0)
			text.erase(0, strlen("Skipped\n"));
		for (char& c : text)
			if (c == '\n')
				c = ' ';
		return text.empty() ? "no reason given" : text;
	}
	return std::string();
}

std::string binary_name()
{
	char path[4096];
	// readlink() adds no terminator, so one byte of the buffer is held back for it.
	ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (n <= 0)
		return "test";
	path[n] = '\0';
	const char* slash = strrchr(path, '/');
	return slash != NULL ? slash + 1 : path;
}

} // namespace

int run_all_tests()
{
	const int status = RUN_ALL_TESTS();
	const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
	if (status != 0 || unit.failed_test_count() > 0)
		return status != 0 ? status : 1;
	if (unit.skipped_test_count() == 0)
		return 0;

	const char* logPath = getenv("KESTO_SKIP_LOG");
	// Append mode lets several test binaries add to one log. When the file cannot be opened, log
	// is NULL and the lines still go to stdout.
	FILE* log = logPath != NULL && logPath[0] != '\0' ? fopen(logPath, "a") : NULL;
	const std::string binary = binary_name();
	const std::string global = skip_reason(unit.ad_hoc_test_result());
	for (int i = 0; i < unit.total_test_suite_count(); i++) {
		const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
		const std::string suiteReason = skip_reason(suite.ad_hoc_test_result());
		for (int j = 0; j < suite.total_test_count(); j++) {
			const ::testing::TestInfo& test = *suite.GetTestInfo(j);
			if (!test.should_run() || !test.result()->Skipped())
				continue;
			std::string reason = skip_reason(*test.result());
			if (reason.empty())
				reason = !suiteReason.empty() ? suiteReason : global;
			if (reason.empty())
				reason = "no reason given";
			const std::string line =
			    binary + ": " + suite.name() + "." + test.name() + ": " + reason + "\n";
			printf("skipped %s", line.c_str());
			if (log != NULL)
				fputs(line.c_str(), log);
		}
	}
	if (log != NULL)
		fclose(log);
	return kSkippedStatus;
}

} // namespace kesto
