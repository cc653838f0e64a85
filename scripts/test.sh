#!/usr/bin/env bash
# Sets up, builds and runs every test: a Debug build, the same build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a
# bounded number of runs. Idempotent; build trees live in build-test*/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/setup.sh

JOBS=$(nproc)
CTEST_ARGS=(--output-on-failure -j "$JOBS" --timeout 600)
FUZZ_RUNS=${KESTO_FUZZ_RUNS:-20000}

# Children must not talk to a display the user happens to have.
unset DISPLAY || true
export BEAPI_BACKEND=headless

status=0
passed_total=0
failed_total=0

run_suite() {
	local name=$1
	shift
	echo "=== $name: configure and build"
	if ! cmake -S "$ROOT" -B "$ROOT/build-test-$name" -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null ||
		! cmake --build "$ROOT/build-test-$name" -j "$JOBS"; then
		echo "$name: build failed"
		status=1
		return
	fi
	echo "=== $name: tests"
	local log="$ROOT/build-test-$name/ctest.log"
	if ! (cd "$ROOT/build-test-$name" && ctest "${CTEST_ARGS[@]}") 2>&1 | tee "$log"; then
		status=1
	fi
	# "N% tests passed, F tests failed out of T"
	local line
	line=$(grep -E 'tests failed out of [0-9]+' "$log" | tail -n 1)
	if [ -n "$line" ]; then
		local failed total
		failed=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
		total=$(echo "$line" | sed -E 's/.* tests failed out of ([0-9]+).*/\1/')
		passed_total=$((passed_total + total - failed))
		failed_total=$((failed_total + failed))
	else
		status=1
	fi
}

run_suite debug -DKESTO_SANITIZE=OFF
LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0 \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	run_suite sanitize -DKESTO_SANITIZE=ON -DKESTO_BENCH=OFF

echo "=== fuzz: configure and build (clang, libFuzzer)"
if ! CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-test-fuzz" -DCMAKE_BUILD_TYPE=Debug \
	-DKESTO_FUZZ=ON >/dev/null || ! cmake --build "$ROOT/build-test-fuzz" -j "$JOBS"; then
	echo "fuzz: build failed"
	exit 1
fi
fuzz_pass=0
fuzz_fail=0
for target in "$ROOT"/build-test-fuzz/bin/fuzz_*; do
	[ -x "$target" ] || continue
	name=$(basename "$target")
	corpus="$ROOT/build-test-fuzz/corpus/$name"
	mkdir -p "$corpus"
	seeds="$ROOT/build-test-fuzz/seeds/$name"
	[ -d "$seeds" ] || seeds=""
	echo "--- $name: $FUZZ_RUNS runs"
	if "$target" -runs="$FUZZ_RUNS" -max_len=65536 -timeout=10 "$corpus" $seeds \
		>"$ROOT/build-test-fuzz/$name.log" 2>&1; then
		tail -n 2 "$ROOT/build-test-fuzz/$name.log"
		fuzz_pass=$((fuzz_pass + 1))
	else
		tail -n 40 "$ROOT/build-test-fuzz/$name.log"
		fuzz_fail=$((fuzz_fail + 1))
		status=1
	fi
done
echo "fuzz: $fuzz_pass passed, $fuzz_fail failed"

# One line for the whole run: every ctest entry of both builds and every fuzz target.
echo "all: $((passed_total + fuzz_pass)) passed, $((failed_total + fuzz_fail)) failed"
exit $status
