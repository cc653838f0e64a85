#!/usr/bin/env bash
# Runs kestovar: sets up and builds when needed, starts the Desktop and
# Deskbar shelf hosts with the sample replicants when no host of that
# signature is running, then kestovar itself, in a real window on your X
# display or, with no reachable display, on a virtual one (Xvfb + openbox)
# whose screen is written as a PNG every few seconds.
#
# Ctrl-C, or closing kestovar's window, stops what this script started and
# nothing else. Safe to run again.
#
# Environment: BUILD_DIR (default build/), KESTO_SHOT_INTERVAL (seconds
# between screenshots on the virtual display, default 3), KESTO_SHOT
# (screenshot path, default $BUILD_DIR/run/screen.png).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${BUILD_DIR:-$ROOT/build}
BIN=$BUILD/bin
SHOT=${KESTO_SHOT:-$BUILD/run/screen.png}
INTERVAL=${KESTO_SHOT_INTERVAL:-3}

TRACKER_SIG=application/x-vnd.Be-TRAK
DESKBAR_SIG=application/x-vnd.Be-TSKB

say() { echo "run: $*"; }

# --- set up and build ------------------------------------------------------
# Every program the READMEs name; an up-to-date tree builds nothing.
PROGRAMS=(kestovar kesto-tracker kesto-deskbar sample-clock sample-meter sample-note
	bescript rlist msgdump rc shelfedit)
bash scripts/setup.sh
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
	say "configuring a Debug build in $BUILD"
	cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug
fi
say "building ${PROGRAMS[*]}"
# With the desktop icons, everything `cmake --install` needs is then built.
cmake --build "$BUILD" -j "$(nproc)" --target "${PROGRAMS[@]}" kestovar_icons
for program in "${PROGRAMS[@]}"; do
	if [ ! -x "$BIN/$program" ]; then
		echo "run: $BIN/$program was not built" >&2
		exit 1
	fi
done
say "the programs are in $BIN (export PATH=\"$BIN:\$PATH\" to run them by name)"

# --- what we start, and stopping it -----------------------------------------
# Process ids this script started, in the order started; stopped in reverse.
STARTED=()
STOPPING=0
stop_started() {
	[ "$STOPPING" = 1 ] && return
	STOPPING=1
	local i pid
	for ((i = ${#STARTED[@]} - 1; i >= 0; i--)); do
		pid=${STARTED[$i]}
		kill -TERM "$pid" 2>/dev/null || true
	done
	for ((i = ${#STARTED[@]} - 1; i >= 0; i--)); do
		pid=${STARTED[$i]}
		for _ in $(seq 50); do
			kill -0 "$pid" 2>/dev/null || break
			sleep 0.1
		done
		kill -KILL "$pid" 2>/dev/null || true
		wait "$pid" 2>/dev/null || true
	done
}
trap stop_started EXIT
trap 'echo; say "stopped"; exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

LOGS=$BUILD/run
mkdir -p "$LOGS"

# Starts a program in the background, its output to a log, and records it.
start() {
	local log=$1
	shift
	"$@" >>"$LOGS/$log.log" 2>&1 &
	STARTED+=($!)
	LAST_PID=$!
}

# --- the display ----------------------------------------------------------
VIRTUAL=0
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
	say "using your display $DISPLAY"
else
	say "no reachable X display: starting a virtual one (Xvfb + openbox)"
	# Xvfb picks a free display itself and writes its number to fd 3.
	numberfile=$LOGS/display-number
	: >"$numberfile"
	start xvfb Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$numberfile"
	number=
	for _ in $(seq 300); do
		if [ "$(wc -l <"$numberfile")" -ge 1 ]; then
			number=$(head -n1 "$numberfile")
			break
		fi
		kill -0 "$LAST_PID" 2>/dev/null || break
		sleep 0.1
	done
	if [ -z "$number" ]; then
		echo "run: Xvfb did not start (see $LOGS/xvfb.log)" >&2
		exit 1
	fi
	export DISPLAY=:$number
	start openbox openbox --sm-disable
	for _ in $(seq 100); do
		xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
		sleep 0.1
	done
	VIRTUAL=1
	say "virtual display $DISPLAY"
fi
# kestovar and the hosts show real windows on that display.
unset BEAPI_BACKEND

# --- the shelf hosts -------------------------------------------------------
running() {
	"$BIN/bescript" -s "$1" get Name >/dev/null 2>&1
}

wait_running() {
	for _ in $(seq 100); do
		running "$1" && return 0
		sleep 0.1
	done
	echo "run: $2 did not come up (see $LOGS/$2.log)" >&2
	return 1
}

host() {
	local signature=$1 program=$2
	if running "$signature"; then
		say "$program: a host of $signature is running already; leaving it be"
		return
	fi
	start "$program" "$BIN/$program"
	wait_running "$signature" "$program"
	say "$program started (pid $LAST_PID)"
	NEW_HOSTS+=("$program")
}

NEW_HOSTS=()
host "$TRACKER_SIG" kesto-tracker
host "$DESKBAR_SIG" kesto-deskbar
if [ ${#NEW_HOSTS[@]} -gt 0 ]; then
	# The sample set goes on shelves that are empty; shelves that kept
	# replicants from an earlier run are left as they are.
	if ! sh hosts/start-samples.sh "$BUILD" >>"$LOGS/samples.log" 2>&1; then
		say "could not add the sample replicants (see $LOGS/samples.log)"
	fi
fi

# --- kestovar ---------------------------------------------------------------
start kestovar "$BIN/kestovar"
KESTOVAR=$LAST_PID
say "kestovar running (pid $KESTOVAR); close its window or press Ctrl-C to stop"

if [ "$VIRTUAL" = 1 ]; then
	mkdir -p "$(dirname "$SHOT")"
	say "screenshots of $DISPLAY every ${INTERVAL}s: $SHOT"
	(
		while kill -0 "$KESTOVAR" 2>/dev/null; do
			if import -display "$DISPLAY" -window root "$SHOT.tmp.png" 2>/dev/null; then
				mv -f "$SHOT.tmp.png" "$SHOT"
			fi
			sleep "$INTERVAL"
		done
	) &
	STARTED+=($!)
fi

status=0
wait "$KESTOVAR" || status=$?
if [ "$status" -eq 0 ]; then
	say "kestovar ended"
else
	say "kestovar ended with status $status (see $LOGS/kestovar.log)"
fi
exit "$status"
