#ifndef KESTO_TEST_RUN_H
#define KESTO_TEST_RUN_H

namespace kesto {

// The exit status of a test binary whose tests passed but some of which
// were skipped; CTest counts the binary as skipped (SKIP_RETURN_CODE).
const int kSkippedStatus = 77;

// Runs every test (InitGoogleTest done). Returns non-zero when one failed,
// kSkippedStatus when none failed and some were skipped, 0 otherwise. Each
// skipped test is named with its reason on stdout, and appended as a line
// "<binary>: <test>: <reason>" to the file $KESTO_SKIP_LOG when it is set,
// so that the test command can say which tests did not run and why.
int run_all_tests();

} // namespace kesto

#endif // KESTO_TEST_RUN_H
