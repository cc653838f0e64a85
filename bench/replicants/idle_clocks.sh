#!/usr/bin/env bash
# The Desktop host running live clocks at idle, beside as many xclock
# processes updating once a second on the same virtual display. Prints
# figures; asserts nothing.
#
#   bench/replicants/idle_clocks.sh [BUILD_DIR]
#
# BUILD_DIR: the build tree (default build/; built when needed). Environment:
# CLOCKS (default 10), IDLE (seconds measured, default 30), FIGURES (a file
# that gets "name value" lines, for bench/run.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD=${1:-$ROOT/build}
BIN=$BUILD/bin
CLOCKS=${CLOCKS:-10}
IDLE=${IDLE:-30}
FIGURES=${FIGURES:-/dev/null}

for tool in Xvfb xclock; do
	if ! command -v "$tool" >/dev/null; then
		echo "idle_clocks: $tool is missing (Debian packages xvfb, x11-apps)" >&2
		exit 1
	fi
done
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
	cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" -j 6 --target kesto-tracker bescript sample-clock >/dev/null

. "$ROOT/bench/common/session.sh"
bench_session clocks
bench_xvfb

"$BIN/kesto-tracker" >"$WORK/tracker.log" 2>&1 &
TRACKER=$!
PIDS+=($TRACKER)
SHELF='of Shelf of View PoseView of Window /boot/home/Desktop'
for _ in $(seq 300); do
	# shellcheck disable=SC2086
	"$BIN/bescript" -o application/x-vnd.Be-TRAK count Replicant $SHELF >/dev/null 2>&1 && break
	sleep 0.05
done
for i in $(seq 0 $((CLOCKS - 1))); do
	"$BIN/sample-clock" --archive "$WORK/clock.msg" --at "$((20 + (i % 5) * 125)),$((20 + (i / 5) * 60))"
	# shellcheck disable=SC2086
	"$BIN/bescript" application/x-vnd.Be-TRAK create Replicant $SHELF with data=@"$WORK/clock.msg" \
		>/dev/null
done

XCLOCKS=()
for i in $(seq "$CLOCKS"); do
	xclock -digital -update 1 >/dev/null 2>&1 &
	XCLOCKS+=($!)
	PIDS+=($!)
done
sleep 3

t0=$(cpu_ns $TRACKER)
x0=0
for pid in "${XCLOCKS[@]}"; do x0=$((x0 + $(cpu_ns "$pid"))); done
sleep "$IDLE"
t1=$(cpu_ns $TRACKER)
x1=0
for pid in "${XCLOCKS[@]}"; do x1=$((x1 + $(cpu_ns "$pid"))); done

echo "idle CPU over ${IDLE}s, $CLOCKS clocks each redrawn once a second:"
awk -v t=$((t1 - t0)) -v x=$((x1 - x0)) -v s="$IDLE" -v n="$CLOCKS" 'BEGIN {
	printf "  kesto-tracker with %d live clocks  %.3f s of CPU (%.3f%% of one core)\n",
		n, t / 1e9, 100 * t / 1e9 / s
	printf "  %d xclock -digital -update 1       %.3f s (%.3f%%)\n", n, x / 1e9, 100 * x / 1e9 / s }'
awk -v t=$((t1 - t0)) -v x=$((x1 - x0)) -v s="$IDLE" 'BEGIN {
	printf "live_clocks_percent %.4f\nxclock_percent %.4f\n", 100 * t / 1e9 / s, 100 * x / 1e9 / s }' \
	>>"$FIGURES"
