#!/usr/bin/env bash
# From a replicant's arrival at the Desktop host to the first frame of its
# live view, on Xvfb, as the server's DAMAGE events and the window's pixels
# show it: a clock added by the shelf's scripting (the create request; no
# drop between applications is carried on X11 yet), then removed, RUNS
# times. Prints the figures; asserts nothing.
#
#   bench/replicants/first_frame.sh [BUILD_DIR]
#
# BUILD_DIR: the build tree (default build/; built when needed). Environment:
# FRAMES (runs, default 20), FIGURES (a file that gets "name value" lines, for
# bench/run.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD=${1:-$ROOT/build}
BIN=$BUILD/bin
FRAMES=${FRAMES:-20}
FIGURES=${FIGURES:-/dev/null}

if ! command -v Xvfb >/dev/null; then
	echo "first_frame: Xvfb is missing (Debian package xvfb)" >&2
	exit 1
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
	cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" -j 6 --target kesto-tracker bescript sample-clock replicant-frame >/dev/null

. "$ROOT/bench/common/session.sh"
bench_session replicant-frame
bench_xvfb

"$BIN/kesto-tracker" >"$WORK/tracker.log" 2>&1 &
PIDS+=($!)
SHELF='of Shelf of View PoseView of Window /boot/home/Desktop'
for _ in $(seq 300); do
	# shellcheck disable=SC2086
	"$BIN/bescript" -o application/x-vnd.Be-TRAK count Replicant $SHELF >/dev/null 2>&1 && break
	sleep 0.05
done
# The clock's own background colour, (255, 255, 232), marks its first frame.
"$BIN/sample-clock" --archive "$WORK/clock.msg" --at 300,300
result=$("$BIN/replicant-frame" "$WORK/clock.msg" ffffe8 --runs "$FRAMES" --at 300,300) || {
	echo "first_frame: the probe failed; the host's log:" >&2
	cat "$WORK/tracker.log" >&2
	exit 1
}
echo "from the create request to the clock's first frame on the Desktop, $FRAMES runs:"
echo "  $result" | awk '{ printf "  median %s ms (first, cold: %s ms; min %s, max %s)\n", $4, $6, $8, $10 }'
echo "$result" | awk '{ printf "replicant_frame_ms %s\n", $4 }' >>"$FIGURES"
