#!/usr/bin/env bash
# The one benchmark command: builds a Release tree and measures, side by side
# in one run on this machine, every figure of kestovar's performance against
# its reference, printing the ratios last:
#
#   - exec to first frame on Xvfb with openbox, kestovar / xlogo (the probe
#     looks at a window's pixels only when the server says it was drawn);
#   - peak resident memory, kestovar / xlogo;
#   - idle CPU of kestovar and of each host with 10 replicants per shelf
#     (against its goal: 0.05 % of a core for kestovar, 0.03 % for a host);
#   - one scripting round trip (ipc_bench) against a raw AF_UNIX ping-pong of
#     the same bytes between two C processes that wait as the layer does
#     (each side awake for the layer's own budgets first, neither on one
#     CPU: the goal's reference) and against one that blocks at once; a
#     D-Bus call of the same payload through a private bus daemon and peer
#     to peer; each with the CPU time it costs its client and its server(s);
#     the first exchange after a second's sleep, through a messenger and
#     raw (what waking sleeping processes costs here, as a tick's first
#     request to each host finds them); twice: every process on one CPU
#     (what each way costs), and placed by the scheduler;
#   - one refresh tick / (the requests it makes x the warm round trip
#     measured right after it, in the same run, from the same thread), N =
#     10, 100 and 1000 replicants per shelf (bench_refresh), one tick a
#     second as the program makes them (the goal's row: the hosts sleep in
#     between, and the first request to each host, reported apart, is counted
#     in the tick) and back to back; on one CPU and as the scheduler places
#     the processes.
#   - idle CPU of the Desktop host running 10 live clocks / 10 xclock
#     processes updating once a second (bench/replicants/idle_clocks.sh);
#   - from the release of a drop of a clock's handle (XTest) onto the
#     Desktop host to the first frame of its live view on Xvfb, the median of
#     20, against its goal of 100 ms, and the same from the shelf's create
#     request (bench/replicants/first_frame.sh);
#
#   bench/run.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-release/. Environment: RUNS (start-ups of each
# program, default 7), IDLE (seconds of idle CPU, default 60). Rows whose
# benchmark is not built here are named as missing. Asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${1:-$ROOT/build-release}
export RUNS=${RUNS:-7}
export IDLE=${IDLE:-60}

bash scripts/setup.sh
echo "=== building Release in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKESTO_TESTS=OFF >/dev/null
targets=(kestovar kesto-tracker kesto-deskbar bescript sample-clock first-frame bench_refresh
	replicant-frame)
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

echo "=== a live replicant's first frame (bench/replicants/first_frame.sh)"
FIGURES=$FIGURES bash bench/replicants/first_frame.sh "$BUILD" || true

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
    times, counters, medians, aggregateCounters = {}, {}, {}, {}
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
                for key in ("client_cpu_us", "server_cpu_us"):
                    if key in b:
                        aggregateCounters.setdefault(base, {})[key] = b[key]
            continue
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        times.setdefault(base, []).append(b["real_time"] * scale)
        for key in ("per_request_us", "requests", "first_request_us", "first_requests",
                    "warm_round_trip_us", "ratio_to_warm", "client_cpu_us", "server_cpu_us"):
            if key in b:
                counters.setdefault(base, {}).setdefault(key, []).append(b[key])
    for base, value in medians.items():
        times.setdefault(base, [value])
    medianCounters = {k: {c: statistics.median(v) for c, v in cs.items()}
                      for k, cs in counters.items()}
    for base, cs in aggregateCounters.items():
        medianCounters.setdefault(base, {}).update(cs)
    return ({k: statistics.median(v) for k, v in times.items()}, medianCounters)

ipcFree, ipcFreeCounters = bench_times(sys.argv[2])
refresh, refreshCounters = bench_times(sys.argv[3])
ipcOneCpu, ipcOneCpuCounters = bench_times(sys.argv[4])
refreshOneCpu, refreshOneCpuCounters = bench_times(sys.argv[5])

ipcCounters = {"one CPU": ipcOneCpuCounters, "scheduler": ipcFreeCounters}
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
for name, goal in (("kestovar", 0.05), ("tracker", 0.03), ("deskbar", 0.03)):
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

for key, label in (("replicant_drop_frame_ms", "drop released"),
                   ("replicant_frame_ms", "create request")):
    if key in figures:
        row("live replicant's first frame after its %s / goal" % label, figures[key] / 100,
            "<= 1.0", "median %.1f ms of 20 / 100 ms" % figures[key])
    else:
        missing.append("a live replicant's first frame after its %s (first_frame.sh)" % label)

for ipc, placement in ((ipcOneCpu, "one CPU"), (ipcFree, "scheduler")):
    messenger = ipc.get("BM_MessengerRoundTrip")
    rawSpin = ipc.get("BM_RawSocketPingPongSpin")
    raw = ipc.get("BM_RawSocketPingPong")
    dbus = ipc.get("BM_DBusMethodCall")
    dbusPeer = ipc.get("BM_DBusPeerToPeer")
    cpu = lambda name: ipcCounters.get(placement, {}).get(name, {})
    def cpu_text(name):
        c = cpu(name)
        if "client_cpu_us" not in c:
            return ""
        return ", CPU %.1f + %.1f us" % (c["client_cpu_us"], c["server_cpu_us"])
    if messenger and rawSpin:
        row("round trip / raw ping-pong waiting as the layer (%s)" % placement, messenger / rawSpin,
            "<= 1.2", "%.1f us%s / %.1f us%s" % (messenger / 1e3, cpu_text("BM_MessengerRoundTrip"),
                                                rawSpin / 1e3, cpu_text("BM_RawSocketPingPongSpin")))
    else:
        missing.append("round trip / raw ping-pong waiting as the layer, %s" % placement)
    if messenger and raw:
        row("round trip / raw ping-pong blocking (%s)" % placement, messenger / raw, "-",
            "%.1f us / %.1f us%s" % (messenger / 1e3, raw / 1e3, cpu_text("BM_RawSocketPingPong")))
    if messenger and dbus:
        row("D-Bus call via bus daemon / round trip (%s)" % placement, dbus / messenger, "-",
            "%.1f us%s / %.1f us" % (dbus / 1e3, cpu_text("BM_DBusMethodCall"), messenger / 1e3))
    else:
        missing.append("D-Bus call through the daemon / round trip, %s" % placement)
    if messenger and dbusPeer:
        row("D-Bus call peer to peer / round trip (%s)" % placement, dbusPeer / messenger, ">= 3",
            "%.1f us%s / %.1f us" % (dbusPeer / 1e3, cpu_text("BM_DBusPeerToPeer"),
                                     messenger / 1e3))
    else:
        missing.append("D-Bus call peer to peer / round trip, %s" % placement)

for times, counters, placement in ((refreshOneCpu, refreshOneCpuCounters, "one CPU"),
                                   (refresh, refreshCounters, "scheduler")):
    for kind, goal in (("Ticked", "<= 1.3"), ("Steady", "-")):
        for n in (10, 100, 1000):
            key = "UpdateList%s/%d" % (kind, n)
            c = counters.get(key, {})
            # The warm round trip measured right after each tick, in the
            # same run, from the same thread, to the same shelf.
            roundTrip = c.get("warm_round_trip_us")
            if roundTrip and c.get("per_request_us"):
                text = "%.2f ms for %d requests, warm round trip %.1f us" % (
                    times[key] / 1e6, c["requests"], roundTrip)
                if c.get("first_requests"):
                    # The requests that find a host's loopers asleep,
                    # counted in the tick.
                    text += "; the first to each host %.1f us (%d of them)" % (
                        c["first_request_us"], c["first_requests"])
                label = "tick %s / (requests x round trip), N=%d (%s)" % (
                    "once a second" if kind == "Ticked" else "back to back", n, placement)
                # Each tick against the round trip measured right after it
                # (the median over the ticks), else the run's averages.
                ratio = c.get("ratio_to_warm") or c["per_request_us"] / roundTrip
                row(label, ratio, goal, text)
            elif kind == "Ticked":
                missing.append("refresh tick at N=%d, %s" % (n, placement))

print("ratios, each to its reference measured in this run (Release build):")
for label, value, goal, text in rows:
    print("  %-62s %6.2f  (goal %s; %s)" % (label, value, goal, text))
for m in missing:
    print("  missing: " + m)
PY
