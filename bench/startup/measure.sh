#!/usr/bin/env bash
# kestovar's start-up, memory and idle CPU, measured beside xlogo started the
# same way on the same virtual display. Prints figures; asserts nothing.
#
#   bench/startup/measure.sh [BUILD_DIR]
#
# BUILD_DIR: the build tree (default build/; built when needed). Environment:
# RUNS (start-ups of each program, default 5), IDLE (seconds of idle CPU,
# default 60), REPLICANTS (per shelf, default 10), FIGURES (a file that gets
# the medians and the idle figures as "name value" lines, for bench/run.sh).
#
# Figures:
#   - time from the fork to the window being mapped, and to its first frame
#     (kestovar: the Desktop header's green is on the screen; xlogo: its black
#     logo is), median / min / max over RUNS starts;
#   - peak resident memory (VmHWM) two seconds after the first frame;
#   - kestovar's CPU time over IDLE seconds with REPLICANTS replicants on each
#     shelf, refreshing once a second, and that of the two hosts answering it.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD=${1:-$ROOT/build}
BIN=$BUILD/bin
RUNS=${RUNS:-5}
IDLE=${IDLE:-60}
REPLICANTS=${REPLICANTS:-10}
FIGURES=${FIGURES:-/dev/null}

for tool in Xvfb openbox xlogo; do
	if ! command -v "$tool" >/dev/null; then
		echo "measure: $tool is missing (scripts/setup.sh installs it)" >&2
		exit 1
	fi
done
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
	cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$BUILD" -j 8 --target kestovar kesto-tracker kesto-deskbar bescript \
	sample-clock first-frame >/dev/null
BUILD_TYPE=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$BUILD/CMakeCache.txt")

. "$ROOT/bench/common/session.sh"
bench_session measure
# The display: Xvfb on a free display, openbox on it.
bench_xvfb
bench_openbox

# The hosts, unseen, with their replicants.
BEAPI_BACKEND=headless "$BIN/kesto-tracker" >"$WORK/tracker.log" 2>&1 &
TRACKER=$!
PIDS+=($TRACKER)
BEAPI_BACKEND=headless "$BIN/kesto-deskbar" >"$WORK/deskbar.log" 2>&1 &
DESKBAR=$!
PIDS+=($DESKBAR)
DESKTOP_SHELF="of Shelf of View PoseView of Window /boot/home/Desktop"
DESKBAR_SHELF="of Shelf of View Status of Window Deskbar"
for signature in application/x-vnd.Be-TRAK application/x-vnd.Be-TSKB; do
	for _ in $(seq 100); do
		"$BIN/bescript" -s "$signature" get Name >/dev/null 2>&1 && break
		sleep 0.1
	done
done
"$BIN/sample-clock" --archive "$WORK/clock.msg"
for i in $(seq "$REPLICANTS"); do
	# shellcheck disable=SC2086
	"$BIN/bescript" -s application/x-vnd.Be-TRAK create Replicant $DESKTOP_SHELF \
		with data=@"$WORK/clock.msg"
	# shellcheck disable=SC2086
	"$BIN/bescript" -s application/x-vnd.Be-TSKB create Replicant $DESKBAR_SHELF \
		with data=@"$WORK/clock.msg"
done

rss_kb() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status"; }
peak_rss_kb() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status"; }
# median of VALUES...
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
	print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# stats VALUES...: median min max
stats() {
	printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
		m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
		printf "%.1f / %.1f / %.1f", m, v[1], v[NR] }'
}

# start_once NAME TITLE COLOR PROGRAM...: one start, its figures appended to
# $WORK/NAME.times, its peak resident memory to $WORK/NAME.rss; the program is
# then stopped.
start_once() {
	local name=$1 title=$2 color=$3
	shift 3
	local line pid
	if ! line=$("$BIN/first-frame" "$title" "$color" --timeout 60 -- "$@"); then
		echo "measure: $name showed no frame: $line" >&2
		exit 1
	fi
	pid=$(echo "$line" | awk '{ print $2 }')
	echo "$line" | awk '{ print $4, $6 }' >>"$WORK/$name.times"
	sleep 2
	peak_rss_kb "$pid" >>"$WORK/$name.rss"
	kill "$pid"
	while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
}

for _ in $(seq "$RUNS"); do
	start_once xlogo xlogo 000000 xlogo
	start_once kestovar kestovar 00c828 "$BIN/kestovar"
done

echo "kestovar start-up beside xlogo, $RUNS starts each, on Xvfb with openbox"
echo "($BUILD_TYPE build; $REPLICANTS replicants on each shelf; median / min / max)"
for name in xlogo kestovar; do
	# shellcheck disable=SC2046
	printf '  %-9s mapped %s ms, first frame %s ms, peak resident %s kB\n' "$name" \
		"$(stats $(awk '{ print $1 }' "$WORK/$name.times"))" \
		"$(stats $(awk '{ print $2 }' "$WORK/$name.times"))" \
		"$(stats $(cat "$WORK/$name.rss"))"
	# shellcheck disable=SC2046
	{
		echo "${name}_frame_ms $(median $(awk '{ print $2 }' "$WORK/$name.times"))"
		echo "${name}_rss_kb $(median $(cat "$WORK/$name.rss"))"
	} >>"$FIGURES"
done

# Idle CPU: kestovar left alone, refreshing once a second.
"$BIN/kestovar" >"$WORK/kestovar.log" 2>&1 &
KESTOVAR=$!
PIDS+=($KESTOVAR)
sleep 5
k0=$(cpu_ns $KESTOVAR)
t0=$(cpu_ns $TRACKER)
d0=$(cpu_ns $DESKBAR)
sleep "$IDLE"
k1=$(cpu_ns $KESTOVAR)
t1=$(cpu_ns $TRACKER)
d1=$(cpu_ns $DESKBAR)
rows=$("$BIN/bescript" -o application/x-vnd.vwk-kestovar count Item of View rep_list of Window \
	kestovar | awk '{ print $1 }')
echo "idle CPU over ${IDLE}s, kestovar listing $rows rows:"
awk -v k=$((k1 - k0)) -v t=$((t1 - t0)) -v d=$((d1 - d0)) -v s="$IDLE" 'BEGIN {
	printf "  kestovar      %.3f s of CPU (%.3f%% of one core, %.2f ms per tick)\n",
		k / 1e9, 100 * k / 1e9 / s, k / 1e6 / s
	printf "  kesto-tracker %.3f s (%.3f%%), kesto-deskbar %.3f s (%.3f%%)\n",
		t / 1e9, 100 * t / 1e9 / s, d / 1e9, 100 * d / 1e9 / s }'
awk -v k=$((k1 - k0)) -v t=$((t1 - t0)) -v d=$((d1 - d0)) -v s="$IDLE" 'BEGIN {
	printf "idle_kestovar_percent %.4f\nidle_tracker_percent %.4f\nidle_deskbar_percent %.4f\n",
		100 * k / 1e9 / s, 100 * t / 1e9 / s, 100 * d / 1e9 / s }' >>"$FIGURES"
echo "  kestovar resident after the idle run: $(rss_kb $KESTOVAR) kB"
