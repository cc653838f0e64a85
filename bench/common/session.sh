# shellcheck shell=bash
# Sourced by the benches' scripts (bash, set -euo pipefail): a work folder
# with the platform's runtime and settings folders of its own, the processes
# a bench starts ended when it exits, and a virtual display.

# bench_session NAME: WORK is a new folder, BEAPI_RUNTIME_DIR and
# BEAPI_SETTINGS_DIR are in it; every pid added to PIDS is ended on exit,
# and WORK removed.
bench_session() {
	WORK=$(mktemp -d "${TMPDIR:-/tmp}/kesto-$1-XXXXXX")
	mkdir -m 700 "$WORK/run" "$WORK/settings"
	export BEAPI_RUNTIME_DIR=$WORK/run BEAPI_SETTINGS_DIR=$WORK/settings
	unset BEAPI_BACKEND
	PIDS=()
	trap bench_cleanup EXIT
}

bench_cleanup() {
	local pid
	for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
	for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
	rm -rf "$WORK"
}

# bench_xvfb: Xvfb on a free display (its number written to fd 3), DISPLAY
# exported for it.
bench_xvfb() {
	: >"$WORK/display"
	Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
	PIDS+=($!)
	local _
	for _ in $(seq 300); do
		[ "$(wc -l <"$WORK/display")" -ge 1 ] && break
		sleep 0.02
	done
	DISPLAY=:$(head -n 1 "$WORK/display")
	export DISPLAY
}

# bench_openbox: openbox on DISPLAY, waited for until it manages the screen.
bench_openbox() {
	openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
	PIDS+=($!)
	local _
	for _ in $(seq 100); do
		xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
		sleep 0.1
	done
}

# cpu_ns PID: CPU time of every thread of a process, in nanoseconds
# (schedstat counts exactly; clock ticks would be too coarse for a process
# that idles).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
