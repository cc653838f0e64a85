#!/usr/bin/env bash
# The one benchmark command: builds a Release tree and measures, side by side
# in one run on this machine, every figure of kestovar's performance against
# its reference, printing the ratios last:
#
#   - exec to first frame on Xvfb with openbox, kestovar / xlogo;
#   - peak resident memory, kestovar / xlogo;
#   - idle CPU of kestovar and of each host with 10 replicants per shelf
#     (against its goal: 0.1 % of a core for kestovar, 0.05 % for a host);
#   - idle CPU of the Desktop host running 10 live clocks / 10 xclock
#     processes updating once a second (bench/replicants/idle_clocks.sh);
#   - one scripting round trip / a raw AF_UNIX ping-pong of the same bytes
#     between two C processes, and a D-Bus call of the same payload through a
#     private bus daemon / the same round trip (ipc_bench), twice: with every
#     process on one CPU (what each way costs), and placed by the scheduler;
#   - one refresh tick / (the requests it makes x one round trip), N = 10,
#     100 and 1000 replicants per shelf (bench_refresh), on one CPU and as
#     the scheduler places the processes.
#
#   bench/run.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-release/. Environment: RUNS (start-ups of each
# program, default 7), IDLE (seconds of idle CPU, default 30). Rows whose
# benchmark is not built here are named as missing. Asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${1:-$ROOT/build-release}
export RUNS=${RUNS:-7}
export IDLE=${IDLE:-30}

bash scripts/setup.sh
echo "=== building Release in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKESTO_TESTS=OFF >/dev/null
targets=(kestovar kesto-tracker kesto-deskbar bescript sample-clock first-frame bench_refresh)
has_target() { cmake --build "$BUILD" --target help | grep -x "\.\.\. $1" >/dev/null; }
IPC_BENCH=""
for candidate in bench_ipc ipc_bench; do
	if has_target "$candidate"; then
		IPC_BENCH=$candidate
		targets+=("$candidate")
		break
	fi
done
# The raw reference server, where it is a program of its own.
for helper in bench_ipc_raw_pong ipc_raw_pong; do
	if has_target "$helper"; then targets+=("$helper"); fi
done
cmake --build "$BUILD" -j 8 --target "${targets[@]}" >/dev/null

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kesto-bench-run-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FIGURES=$WORK/figures
: >"$FIGURES"

echo "=== start-up, memory and idle CPU (bench/startup/measure.sh)"
FIGURES=$FIGURES bash bench/startup/measure.sh "$BUILD"

echo "=== live clocks at idle (bench/replicants/idle_clocks.sh)"
FIGURES=$FIGURES bash bench/replicants/idle_clocks.sh "$BUILD"

if [ -n "$IPC_BENCH" ]; then
	echo "=== round trips, every process on one CPU ($IPC_BENCH --one-cpu)"
	"$BUILD/bin/$IPC_BENCH" --one-cpu --benchmark_out="$WORK/ipc-one-cpu.json" \
		--benchmark_out_format=json
	echo "=== round trips, placed by the scheduler ($IPC_BENCH)"
	"$BUILD/bin/$IPC_BENCH" --benchmark_out="$WORK/ipc.json" --benchmark_out_format=json
fi

echo "=== refresh ticks, every process on one CPU (bench_refresh --one-cpu)"
(cd "$BUILD" && bin/bench_refresh --one-cpu --benchmark_repetitions=5 \
	--benchmark_out="$WORK/refresh-one-cpu.json" --benchmark_out_format=json)
echo "=== refresh ticks, placed by the scheduler (bench_refresh)"
(cd "$BUILD" && bin/bench_refresh --benchmark_repetitions=5 \
	--benchmark_out="$WORK/refresh.json" --benchmark_out_format=json)

echo
python3 - "$FIGURES" "$WORK/ipc.json" "$WORK/refresh.json" "$WORK/ipc-one-cpu.json" \
	"$WORK/refresh-one-cpu.json" <<'PY'
import json, os, re, statistics, sys

figures = {}
for line in open(sys.argv[1]):
    name, value = line.split()
    figures[name] = float(value)

def bench_times(path):
    """Median real time in ns of each benchmark (by its base name)."""
    times, counters, medians = {}, {}, {}
    if not os.path.exists(path):
        return times, counters
    for b in json.load(open(path))["benchmarks"]:
        if b.get("error_occurred"):
            continue
        base = re.sub(r"/(min_warmup_time|repeats|iterations|real_time|manual_time|min_time).*", "",
                      b["run_name"])
        if b.get("run_type") == "aggregate":
            # Kept for benchmarks that report only their aggregates.
            if b.get("aggregate_name") == "median":
                scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
                medians[base] = b["real_time"] * scale
            continue
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        times.setdefault(base, []).append(b["real_time"] * scale)
        for key in ("per_request_us", "requests", "first_request_us", "first_requests"):
            if key in b:
                counters.setdefault(base, {}).setdefault(key, []).append(b[key])
    for base, value in medians.items():
        times.setdefault(base, [value])
    return ({k: statistics.median(v) for k, v in times.items()},
            {k: {c: statistics.median(v) for c, v in cs.items()} for k, cs in counters.items()})

ipcFree, _ = bench_times(sys.argv[2])
refresh, refreshCounters = bench_times(sys.argv[3])
ipcOneCpu, _ = bench_times(sys.argv[4])
refreshOneCpu, refreshOneCpuCounters = bench_times(sys.argv[5])

rows, missing = [], []

def row(label, value, goal, text):
    rows.append((label, value, goal, text))

if "xlogo_frame_ms" in figures and figures["xlogo_frame_ms"] > 0:
    row("first frame kestovar / xlogo", figures["kestovar_frame_ms"] / figures["xlogo_frame_ms"],
        "<= 1.0", "%.1f ms / %.1f ms" % (figures["kestovar_frame_ms"], figures["xlogo_frame_ms"]))
    row("peak RSS kestovar / xlogo", figures["kestovar_rss_kb"] / figures["xlogo_rss_kb"],
        "<= 1.3", "%d kB / %d kB" % (figures["kestovar_rss_kb"], figures["xlogo_rss_kb"]))
else:
    missing.append("first frame and RSS (measure.sh gave no figures)")
for name, goal in (("kestovar", 0.1), ("tracker", 0.05), ("deskbar", 0.05)):
    key = "idle_%s_percent" % name
    if key in figures:
        row("idle CPU %s / goal" % name, figures[key] / goal, "<= 1.0",
            "%.3f %% of a core / %.2f %%" % (figures[key], goal))
    else:
        missing.append("idle CPU of " + name)

if figures.get("xclock_percent", 0) > 0 and "live_clocks_percent" in figures:
    row("idle CPU 10 live clocks / 10 xclock",
        figures["live_clocks_percent"] / figures["xclock_percent"], "<= 1.0",
        "%.3f %% / %.3f %% of a core" % (figures["live_clocks_percent"], figures["xclock_percent"]))
else:
    missing.append("idle CPU of live clocks (idle_clocks.sh gave no figures)")

for ipc, placement in ((ipcOneCpu, "one CPU"), (ipcFree, "scheduler")):
    messenger = ipc.get("BM_MessengerRoundTrip")
    raw = ipc.get("BM_RawSocketPingPong")
    dbus = ipc.get("BM_DBusMethodCall")
    if messenger and raw:
        row("round trip / raw ping-pong (%s)" % placement, messenger / raw, "<= 1.2",
            "%.1f us / %.1f us" % (messenger / 1e3, raw / 1e3))
    else:
        missing.append("round trip / raw ping-pong, %s (ipc_bench's BM_MessengerRoundTrip and "
                       "BM_RawSocketPingPong rows)" % placement)
    if messenger and dbus:
        row("D-Bus call / round trip (%s)" % placement, dbus / messenger, ">= 5",
            "%.1f us / %.1f us" % (dbus / 1e3, messenger / 1e3))
    else:
        missing.append("D-Bus call / round trip, %s (ipc_bench's BM_DBusMethodCall row)" %
                       placement)

for times, counters, placement in ((refreshOneCpu, refreshOneCpuCounters, "one CPU"),
                                   (refresh, refreshCounters, "scheduler")):
    for n in (10, 100, 1000):
        key = "UpdateListSteady/%d" % n
        # The same request from the same thread to a shelf of the same size.
        roundTrip = times.get("WindowRoundTrip/%d" % n)
        if roundTrip and key in counters:
            perRequest = counters[key]["per_request_us"] * 1e3
            text = "%.2f ms for %d requests, round trip %.1f us" % (
                times[key] / 1e6, counters[key]["requests"], roundTrip / 1e3)
            if counters[key].get("first_requests"):
                # The requests that find a host's loopers asleep.
                text += "; the first to each host %.1f us (%d of them)" % (
                    counters[key]["first_request_us"], counters[key]["first_requests"])
            row("tick / (requests x round trip), N=%d (%s)" % (n, placement),
                perRequest / roundTrip, "<= 1.3", text)
        else:
            missing.append("refresh tick at N=%d, %s" % (n, placement))

print("ratios, each to its reference measured in this run (Release build):")
for label, value, goal, text in rows:
    print("  %-50s %6.2f  (goal %s; %s)" % (label, value, goal, text))
for m in missing:
    print("  missing: " + m)
PY
