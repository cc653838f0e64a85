#!/usr/bin/env bash
# Sets up, builds and runs every test: a Debug build, the same build with
# AddressSanitizer and UndefinedBehaviorSanitizer, the concurrency tests with
# ThreadSanitizer, and the fuzz targets for a bounded number of runs.
# Idempotent; build trees live in build-test*/.
# KESTO_JOBS sets the parallel jobs (default: every processor). The last line
# counts what passed, failed and was skipped, and names what failed (a build
# that fails counts as a failure); the lines before it name every skipped test
# with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/setup.sh

JOBS=${KESTO_JOBS:-$(nproc)}
CTEST_ARGS=(--output-on-failure -j "$JOBS" --timeout 600)
FUZZ_RUNS=${KESTO_FUZZ_RUNS:-20000}

# Children must not talk to a display the user happens to have; each test
# that wants the headless backend asks for it.
unset DISPLAY || true
unset BEAPI_BACKEND || true

status=0
passed_total=0
failed_total=0
skipped_total=0
# What failed ("debug: build", "sanitize: e2e_kestovar_test", "fuzz: fuzz_x"),
# and one line per skipped test with its reason.
FAILED=()
SKIPPED=()

# The names in a block of ctest's summary ("The following tests FAILED:" or
# "The following tests did not run:"), one per line; with a third argument,
# only the entries whose line holds it ("(Skipped)").
ctest_block() {
	sed -n "/^$2/,/^\$/p" "$1" | grep -F -e "${3:- - }" |
		sed -n -E 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*/\1/p' || true
}

run_suite() {
	local name=$1
	shift
	# SUITE_TARGETS and SUITE_TESTS, when set, narrow the suite to those
	# targets and the tests whose names match that regular expression.
	local targets=()
	[ -n "${SUITE_TARGETS:-}" ] && read -r -a targets <<<"--target $SUITE_TARGETS"
	local filter=()
	[ -n "${SUITE_TESTS:-}" ] && filter=(-R "$SUITE_TESTS")
	echo "=== $name: configure and build"
	if ! cmake -S "$ROOT" -B "$ROOT/build-test-$name" -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null ||
		! cmake --build "$ROOT/build-test-$name" -j "$JOBS" "${targets[@]}"; then
		echo "$name: build failed"
		FAILED+=("$name: build")
		failed_total=$((failed_total + 1))
		status=1
		return
	fi
	echo "=== $name: tests"
	local log="$ROOT/build-test-$name/ctest.log"
	local skips="$ROOT/build-test-$name/skipped.log"
	rm -f "$skips"
	if ! (cd "$ROOT/build-test-$name" && KESTO_SKIP_LOG="$skips" ctest "${CTEST_ARGS[@]}" "${filter[@]}") 2>&1 |
		tee "$log"; then
		status=1
	fi
	# "N% tests passed, F tests failed out of T"; skipped entries count
	# among the passed there.
	local line
	line=$(grep -E 'tests failed out of [0-9]+' "$log" | tail -n 1) || true
	if [ -z "$line" ]; then
		echo "$name: ctest ran no test"
		FAILED+=("$name: ctest")
		failed_total=$((failed_total + 1))
		status=1
		return
	fi
	local failed total skipped test
	failed=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
	total=$(echo "$line" | sed -E 's/.* tests failed out of ([0-9]+).*/\1/')
	skipped=$(ctest_block "$log" "The following tests did not run:" "(Skipped)" | wc -l)
	passed_total=$((passed_total + total - failed - skipped))
	failed_total=$((failed_total + failed))
	skipped_total=$((skipped_total + skipped))
	while read -r test; do
		[ -n "$test" ] && FAILED+=("$name: $test")
	done < <(ctest_block "$log" "The following tests FAILED:")
	if [ -f "$skips" ]; then
		while IFS= read -r test; do
			SKIPPED+=("$name: $test")
		done < <(sort "$skips")
	fi
}

run_suite debug -DKESTO_SANITIZE=OFF
LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0 \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	run_suite sanitize -DKESTO_SANITIZE=ON -DKESTO_BENCH=OFF
# The concurrency tests (loopers, ports, delivery, the wire, X11 windows,
# drag and drop and the shelf hosts as processes) under ThreadSanitizer: any report fails them.
TSAN_TESTS="app_looper_test app_messenger_test app_message_queue_test app_port_test
	app_connection_test app_runner_test app_handler_test app_ipc_test app_hostile_peer_test
	message_delivery_state_test interface_window_test interface_x11_test host_scripting_test
	host_lifecycle_test host_deskbar_test interface_dragger_test"
TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1 \
	SUITE_TARGETS="$(echo $TSAN_TESTS)" SUITE_TESTS="^($(echo $TSAN_TESTS | tr ' ' '|'))\$" \
	run_suite tsan -DKESTO_TSAN=ON -DKESTO_BENCH=OFF

fuzz_pass=0
fuzz_fail=0
echo "=== fuzz: configure and build (clang, libFuzzer)"
if ! CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-test-fuzz" -DCMAKE_BUILD_TYPE=Debug \
	-DKESTO_FUZZ=ON >/dev/null || ! cmake --build "$ROOT/build-test-fuzz" -j "$JOBS"; then
	echo "fuzz: build failed"
	FAILED+=("fuzz: build")
	fuzz_fail=1
	status=1
else
	for target in "$ROOT"/build-test-fuzz/bin/fuzz_*; do
		[ -x "$target" ] || continue
		name=$(basename "$target")
		corpus="$ROOT/build-test-fuzz/corpus/$name"
		mkdir -p "$corpus"
		seeds="$ROOT/build-test-fuzz/seeds/$name"
		[ -d "$seeds" ] || seeds=""
		echo "--- $name: $FUZZ_RUNS runs"
		# The same leak suppressions as the sanitized tests: fontconfig and
		# Xlib keep their caches for the life of the process.
		if LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0 \
			"$target" -runs="$FUZZ_RUNS" -max_len=65536 -timeout=10 "$corpus" $seeds \
			>"$ROOT/build-test-fuzz/$name.log" 2>&1; then
			tail -n 2 "$ROOT/build-test-fuzz/$name.log"
			fuzz_pass=$((fuzz_pass + 1))
		else
			tail -n 40 "$ROOT/build-test-fuzz/$name.log"
			fuzz_fail=$((fuzz_fail + 1))
			FAILED+=("fuzz: $name")
			status=1
		fi
	done
	echo "fuzz: $fuzz_pass passed, $fuzz_fail failed"
fi

# The closing lines: which tests could not run and why (a test binary whose
# tests passed but some skipped is counted as skipped), then one line for the
# whole run (every ctest entry of every build and every fuzz target), naming
# what failed.
if [ ${#SKIPPED[@]} -gt 0 ]; then
	echo "skipped tests (${#SKIPPED[@]}, in $skipped_total test binaries):"
	printf '  %s\n' "${SKIPPED[@]}"
fi
summary="all: $((passed_total + fuzz_pass)) passed, $((failed_total + fuzz_fail)) failed, $skipped_total skipped"
if [ ${#FAILED[@]} -gt 0 ]; then
	summary="$summary; failed: $(printf '%s, ' "${FAILED[@]}" | sed 's/, $//')"
fi
echo "$summary"
exit $status
