#!/usr/bin/env bash
# From a replicant's arrival at the Desktop host to the first frame of its
# live view, on Xvfb, as the server's DAMAGE events and the window's pixels
# show it: the clock's handle dragged by the pointer (XTest) from
# sample-clock's window onto the Desktop, timed from the button's release,
# then the clock removed; FRAMES times. The same for a clock added by the
# shelf's scripting, timed from the create request. Prints the figures;
# asserts nothing.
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
# The clock's window, right of the Desktop's (40, 40)-(679, 519).
"$BIN/sample-clock" --at 720,60 >"$WORK/clock.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 300); do
	"$BIN/bescript" -o application/x-vnd.kesto-clock get Title of Window Clock >/dev/null 2>&1 && break
	sleep 0.05
done
"$BIN/sample-clock" --archive "$WORK/clock.msg" --at 300,300

# probe FIGURE WHAT OPTIONS...: runs replicant-frame, prints and keeps its median.
probe() {
	local figure=$1 what=$2 result
	shift 2
	# The clock's own background colour, (255, 255, 232), marks its frame.
	result=$("$BIN/replicant-frame" "$WORK/clock.msg" ffffe8 --runs "$FRAMES" "$@") || {
		echo "first_frame: the probe failed; the logs:" >&2
		cat "$WORK/tracker.log" "$WORK/clock.log" >&2
		return 1
	}
	echo "from $what to the clock's first frame on the Desktop, $FRAMES runs:"
	echo "$result" | awk '{ printf "  median %s ms (the first: %s ms; min %s, max %s)\n", $4, $6, $8, $10 }'
	echo "$result" | awk -v f="$figure" '{ printf "%s %s\n", f, $4 }' >>"$FIGURES"
}
probe replicant_drop_frame_ms "the release of a drop" --drop Clock --at 400,300
probe replicant_frame_ms "the create request" --at 300,300
