#!/bin/sh
# Starts the two shelf hosts, kesto-tracker and kesto-deskbar, and puts a
# sample set of replicants on shelves that are empty: the sample providers'
# replicants, which both hosts run live from the providers' own code, one
# whose provider nobody registered (a zombie) and one whose archive names no
# provider at all (live once the meter's code, whose class it is, is loaded;
# a zombie otherwise). Shelves that already hold replicants (a host
# keeps them across restarts) are left as they are.
#
#   hosts/start-samples.sh [BUILD_DIR]
#
# BUILD_DIR is the build tree (default: $KESTO_BUILD_DIR, else ./build). An
# installed copy, started with no BUILD_DIR, finds the samples beside itself
# (<prefix>/lib/kestovar) and the hosts and kesto-bescript in <prefix>/bin. The
# hosts and tools use $BEAPI_RUNTIME_DIR and $BEAPI_SETTINGS_DIR when set, as
# every program of the layer does; $BEAPI_BACKEND=headless runs them unseen.
# The hosts' logs go to $KESTO_LOG_DIR (default: BUILD_DIR/run, or
# ~/.local/state/kestovar when installed). Prints what it started, where the
# logs are, and each shelf's replicants.

set -u

here=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 0 ] && [ -z "${KESTO_BUILD_DIR:-}" ] && [ -x "$here/sample-clock" ]; then
	samples=$here
	bin=$(cd "$here/../.." && pwd)/bin
	bescript=$bin/kesto-bescript
	logs=${KESTO_LOG_DIR:-${XDG_STATE_HOME:-$HOME/.local/state}/kestovar}
else
	build=${1:-${KESTO_BUILD_DIR:-build}}
	samples=$build/bin
	bin=$build/bin
	bescript=$bin/bescript
	logs=${KESTO_LOG_DIR:-$build/run}
fi
for program in "$bin/kesto-tracker" "$bin/kesto-deskbar" "$bescript" \
	"$samples/sample-clock" "$samples/sample-meter" "$samples/sample-note"; do
	if [ ! -x "$program" ]; then
		echo "start-samples: $program is missing; build the project first" >&2
		exit 1
	fi
done
mkdir -p "$logs" || exit 1

# The archives live only as long as this script.
work=$(mktemp -d "${TMPDIR:-/tmp}/kesto-samples-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

DESKTOP='of Shelf of View PoseView of Window /boot/home/Desktop'
DESKBAR='of Shelf of View Status of Window Deskbar'

# shelf_of SIGNATURE: the specifiers that lead to that host's shelf.
shelf_of() {
	if [ "$1" = application/x-vnd.Be-TRAK ]; then echo "$DESKTOP"; else echo "$DESKBAR"; fi
}

# count SIGNATURE: how many replicants the host's shelf holds; nothing when
# it does not answer.
count() {
	# shellcheck disable=SC2046
	"$bescript" -o "$1" count Replicant $(shelf_of "$1") 2>/dev/null | sed -n 's/^\([0-9][0-9]*\).*/\1/p'
}

# start PROGRAM SIGNATURE: starts the host unless it runs, and waits until
# its shelf answers.
start() {
	if [ -n "$(count "$2")" ]; then
		echo "$1 is running already"
		return 0
	fi
	log=$logs/$1.log
	nohup "$bin/$1" >"$log" 2>&1 </dev/null &
	pid=$!
	tries=0
	while [ -z "$(count "$2")" ]; do
		tries=$((tries + 1))
		if [ $tries -gt 200 ] || ! kill -0 $pid 2>/dev/null; then
			echo "start-samples: $1 did not start; its log, $log:" >&2
			cat "$log" >&2
			exit 1
		fi
		sleep 0.05
	done
	echo "started $1 (team $pid), log $log"
	sed 's/^/    /' "$log"
}

# archive NAME SAMPLE [OPTIONS...]: writes a sample's archive to $work/NAME.msg;
# running the sample also registers its signature's app hint.
archive() {
	name=$1
	sample=$2
	shift 2
	if ! "$samples/$sample" --archive "$work/$name.msg" "$@"; then
		echo "start-samples: $sample could not make its archive" >&2
		exit 1
	fi
}

# add SIGNATURE NAME: puts the archive $work/NAME.msg on the host's shelf.
add() {
	# shellcheck disable=SC2046
	reply=$("$bescript" "$1" create Replicant $(shelf_of "$1") with data=@"$work/$2.msg") || {
		echo "start-samples: could not add $2: $reply" >&2
		return 1
	}
	id=$(echo "$reply" | sed -n 's/.*"id" (B_INT32_TYPE) : \([0-9]*\).*/\1/p')
	echo "    added $2 as id $id"
}

# list SIGNATURE: every replicant of the host's shelf with its id and name.
list() {
	index=0
	while :; do
		# shellcheck disable=SC2046
		id=$("$bescript" -o "$1" get ID of Replicant $index $(shelf_of "$1") 2>/dev/null |
			sed -n 's/^\([0-9][0-9]*\).*/\1/p')
		[ -n "$id" ] || break
		# shellcheck disable=SC2046
		name=$("$bescript" -o "$1" get Name of Replicant id "$id" $(shelf_of "$1") 2>/dev/null)
		# shellcheck disable=SC2046
		if ! signature=$("$bescript" -o "$1" get Signature of Replicant id "$id" \
			$(shelf_of "$1") 2>/dev/null); then
			signature="none (no add_on)"
		fi
		echo "    Replicant $index: id $id, name $name, provider $signature"
		index=$((index + 1))
	done
	[ $index -gt 0 ] || echo "    (empty)"
}

archive clock sample-clock --at 40,40
archive meter sample-meter --at 240,40
archive note sample-note --at 40,140
archive orphan sample-note --name Orphan --add-on application/x-vnd.kesto-nobody --at 240,160
archive anonymous sample-meter --name Anonymous --no-add-on --at 40,260

start kesto-tracker application/x-vnd.Be-TRAK
start kesto-deskbar application/x-vnd.Be-TSKB

for signature in application/x-vnd.Be-TRAK application/x-vnd.Be-TSKB; do
	n=$(count "$signature")
	if [ "$n" != 0 ]; then
		echo "$signature: its shelf holds $n replicant(s) already; no samples added"
		continue
	fi
	echo "$signature: adding the samples"
	for name in clock meter note orphan anonymous; do
		if [ "$signature" = application/x-vnd.Be-TSKB ] && [ $name = note ]; then
			continue
		fi
		add "$signature" $name || exit 1
	done
done

echo "Desktop shelf (application/x-vnd.Be-TRAK):"
list application/x-vnd.Be-TRAK
echo "Deskbar shelf (application/x-vnd.Be-TSKB):"
list application/x-vnd.Be-TSKB
echo "Logs: $logs"
