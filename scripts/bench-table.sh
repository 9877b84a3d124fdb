#!/usr/bin/env bash
# Runs the benchmarks behind the performance table of docs/performance.md, each pinned to one core,
# and prints the table in Markdown with the machine it ran on. A row that cannot run says why in the
# table; the others still run.
#
#   scripts/bench-table.sh [--core N] [--quick] [--instructions] [--hour] [--build DIR]
#
# --core N        the core every run is pinned to (default: the last one)
# --quick         2 repetitions instead of 5, and no memory run at 100x (the set-up takes minutes)
# --instructions  also count the instructions of a frame at 1x and 100x under callgrind (minutes)
# --hour          also play the 100x match for an hour: its memory after 1, 10 and 60 minutes (~90 min)
# --build DIR     a configured build folder (default build/ci, configured as scripts/test.sh does)
set -uo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n 's/^# \{0,1\}//; 5,12p' "$0" >&2; exit 2; }

core=$(($(nproc) - 1))
reps=5
quick=0
instructions=0
hour=0
build=build/ci
while [ $# -gt 0 ]; do
  case "$1" in
    --core) [ $# -ge 2 ] || usage; core=$2; shift 2 ;;
    --quick) quick=1; reps=2; shift ;;
    --instructions) instructions=1; shift ;;
    --hour) hour=1; shift ;;
    --build) [ $# -ge 2 ] || usage; build=$2; shift 2 ;;
    -h|--help) usage ;;
    *) echo "bench-table: unknown argument '$1'" >&2; usage ;;
  esac
done
if ! [[ "$core" =~ ^[0-9]+$ ]] || ! taskset -c "$core" true 2>/dev/null; then
  echo "bench-table: --core: '$core' is not a core this process may run on ($(taskset -pc $$ | sed 's/.*: //'))" >&2
  exit 2
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "bench-table: --build: '$build' is not a configured build folder; configure it as scripts/test.sh does" >&2
  exit 2
fi
if ! cmake --build "$build" --parallel "$(nproc)" >/dev/null; then
  echo "bench-table: the build in $build failed" >&2
  exit 1
fi

bench="$build/bench/snake_bench"
game="$build/src/snake-arena"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pin=(taskset -c "$core")

# Each run leaves NAME.json (or NAME.txt) and NAME.err in $out; the summary reads whatever is there.
run_bench() {  # NAME FILTER [extra arguments...]
  local name=$1 filter=$2
  shift 2
  "${pin[@]}" "$bench" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
    --benchmark_format=json "$@" >"$out/$name.json" 2>"$out/$name.err" || echo "exit status $?" >>"$out/$name.err"
}

echo "bench-table: running on core $core, $reps repetitions; the 100x set-up takes minutes" >&2
# Other work on the machine moves wall times: its load is noted before and after the runs.
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
run_bench frame1 '^BM_ArenaFrame/scale:1/grid:1/'
run_bench frame100 '^BM_ArenaFrame/scale:100/grid:1/'
scales=(1 10 100)
[ "$quick" = 1 ] && scales=(1 10)
# A match's memory shows only in the first match of a process: one process per scale.
for s in "${scales[@]}"; do run_bench "memory$s" "^BM_ArenaMemory/scale:$s/pellets:1/"; done
[ "$quick" = 1 ] || run_bench memory100bare '^BM_ArenaMemory/scale:100/pellets:0/'
# Instructions do not wait on memory: their count per segment tells the work that grows with the
# arena from the caches that stop holding it. Callgrind runs both scales side by side, unpinned.
if [ "$instructions" = 1 ]; then
  if command -v valgrind >/dev/null; then
    for s in 1 100; do
      valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.$s" "$bench" \
        --benchmark_filter="^BM_ArenaFrame/scale:$s/grid:1/" --benchmark_repetitions=1 >"$out/callgrind$s.err" 2>&1 &
    done
    wait
    for s in 1 100; do
      # The frames the benchmark times, the game's and the reference loop's: each function's cost as
      # called from the benchmark, and its number of calls.
      callgrind_annotate --inclusive=yes --tree=caller "$out/callgrind.$s" >"$out/callers$s.txt" 2>>"$out/callgrind$s.err"
      for f in app::Game::Frame=instructions bench::ReferenceFrame=reference_instructions; do
        # FUNCTION=FILE: the function's name holds colons of its own.
        grep -B4 "\\* .*${f%%=*}" "$out/callers$s.txt" | grep 'BM_ArenaFrame' |
          sed -n 's/^ *\([0-9,]*\) .*(\([0-9,]*\)x).*/\1 \2/p' | tr -d , >"$out/${f#*=}$s.txt"
      done
    done
  else
    echo "not measured: no valgrind" >"$out/callgrind1.err"
  fi
fi
# One long match, so one repetition.
[ "$hour" = 1 ] && run_bench hour '^BM_ArenaMemoryOverTime/minutes:60/' --benchmark_repetitions=1
run_bench offscreen '^BM_DrawnFrame/window:0/'
if command -v xvfb-run >/dev/null; then
  # Only the game is pinned; the X server runs where the system puts it.
  xvfb-run -a -s "-screen 0 1280x720x24" "${pin[@]}" "$bench" --benchmark_filter='^BM_DrawnFrame/window:1/' \
    --benchmark_repetitions="$reps" --benchmark_format=json >"$out/xvfb.json" 2>"$out/xvfb.err" ||
    echo "exit status $?" >>"$out/xvfb.err"
else
  echo "not measured: no Xvfb" >"$out/xvfb.err"
fi
# The game's own statistics over 60 s of a match: Play once the menu is up, then play on.
printf 'seconds 1\nclick OnPlayButton\nseconds 60\n' >"$out/match.txt"
for i in $(seq "$reps"); do
  mkdir -p "$out/profile$i"
  "${pin[@]}" "$game" --headless --autoplay --seed 42 --profile "$out/profile$i" --script "$out/match.txt" --stats \
    >/dev/null 2>"$out/headless$i.txt"
  status=$?
  [ "$status" = 0 ] || echo "$(tail -n1 "$out/headless$i.txt") (exit status $status)" >>"$out/headless.err"
done

cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
export BT_OUT=$out BT_CORE=$core BT_REPS=$reps
export BT_LOAD="$load_before before the runs, $(cut -d' ' -f1-3 /proc/loadavg) after"
export BT_CPU=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
export BT_CORES=$(nproc)
export BT_KERNEL="$(uname -sr)"
export BT_COMPILER=$("$cxx" --version 2>/dev/null | head -1)
export BT_BUILD_TYPE=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
export BT_DATE=$(date -u '+%Y-%m-%d %H:%M UTC')
# The commit of the sources the build was made from, which may be another checkout's.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
export BT_COMMIT="$(git -C "${source_dir:-.}" rev-parse --short HEAD 2>/dev/null || echo unknown)"
git -C "${source_dir:-.}" diff --quiet HEAD 2>/dev/null || BT_COMMIT+=" (with changes)"
export BT_SCALES="${scales[*]}"

python3 - <<'EOF'
import json, os, re, statistics

out = os.environ["BT_OUT"]
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def why(name):
    """The last line a failed run wrote, for its row."""
    try:
        lines = [l.strip() for l in open(os.path.join(out, name + ".err")) if l.strip()]
    except OSError:
        lines = []
    return lines[-1] if lines else "no output"


def bench(name):
    """(median, min, max, counters) of one benchmark's runs in ms, or a string saying why not."""
    try:
        runs = json.load(open(os.path.join(out, name + ".json")))["benchmarks"]
    except (OSError, ValueError, KeyError):
        return "not measured: " + why(name)
    if not runs:
        return "not measured: no benchmark matched (" + why(name) + ")"
    for r in runs:
        if r.get("error_occurred"):
            return "not measured: " + r.get("error_message", "error")
    ms = lambda r: r["real_time"] * TO_MS[r.get("time_unit", "ns")]
    keys = ("name", "run_name", "run_type", "aggregate_name", "aggregate_unit", "family_index",
            "per_family_instance_index", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "label")
    counters = lambda r: {k: v for k, v in r.items() if k not in keys and isinstance(v, (int, float))}
    single = [r for r in runs if r["run_type"] == "iteration"]
    if single:  # every repetition reported
        t = [ms(r) for r in single]
        c = {k: statistics.median(counters(r)[k] for r in single) for k in counters(single[0])}
        c["label"] = single[0].get("label", "")
        return statistics.median(t), min(t), max(t), c
    agg = {r["aggregate_name"]: r for r in runs}
    if not {"median", "min", "max"} <= agg.keys():
        return "not measured: the run reported neither repetitions nor median, min and max"
    return ms(agg["median"]), ms(agg["min"]), ms(agg["max"]), counters(agg["median"])


def headless():
    text = "".join(open(os.path.join(out, f)).read() for f in os.listdir(out) if re.fullmatch(r"headless\d+\.txt", f))
    p50 = [float(v) for v in re.findall(r"frame time ms over \d+ frames: p50 ([0-9.]+)", text)]
    if not p50:
        return "not measured: " + why("headless")
    return statistics.median(p50), min(p50), max(p50), {}


rows, notes = [], []


def met(value, target, unit="", digits=2):
    """"yes", or by how much the value misses its target."""
    if value <= target:
        return "yes"
    over = value - target
    return f"no, by {over:.{digits}f}{unit} ({over / target * 100:.0f} %)"


def row(label, result, target, unit="ms", scale=1.0, digits=3):
    if isinstance(result, str):
        rows.append((label, result, "", f"<= {target} {unit}", "—"))
        return
    med, lo, hi = (v * scale for v in result[:3])
    spread = f"{lo:.{digits}f}–{hi:.{digits}f} {unit}" if hi > lo else "—"
    rows.append((label, f"{med:.{digits}f} {unit}", spread, f"<= {target} {unit}", met(med, target, f" {unit}", digits)))


frame1, frame100 = bench("frame1"), bench("frame100")
row("default match, benchmark window (`BM_ArenaFrame/scale:1/grid:1`)", frame1, 0.15)
row("default match, 60 s headless with `--autoplay` (`--stats` p50)", headless(), 0.45)
row("100x population (`BM_ArenaFrame/scale:100/grid:1`)", frame100, 16, digits=1)

label = "cost per segment at 100x / at 1x"
if isinstance(frame1, str) or isinstance(frame100, str):
    rows.append((label, frame1 if isinstance(frame1, str) else frame100, "", "<= 1.25", "—"))
else:
    s1, s100 = frame1[3].get("segments"), frame100[3].get("segments")
    if not s1 or not s100:
        rows.append((label, "not measured: no `segments` counter", "", "<= 1.25", "—"))
    else:
        per1 = [t / s1 for t in frame1[:3]]
        per100 = [t / s100 for t in frame100[:3]]
        ratio, lo, hi = per100[0] / per1[0], per100[1] / per1[2], per100[2] / per1[1]
        rows.append((label, f"{ratio:.2f}", f"{lo:.2f}–{hi:.2f}", "<= 1.25", met(ratio, 1.25)))
        notes.append(f"segments: {s1:,.0f} at 1x, {s100:,.0f} at 100x; per segment {per1[0] * 1e6:.0f} ns at 1x, "
                     f"{per100[0] * 1e6:.0f} ns at 100x; the ratio's spread pairs the extremes of both")

# The game's cost per segment beside the reference loop's over the same snakes, run by run.
for s, name in ((1, "frame1"), (100, "frame100")):
    label = f"game's ns per segment ÷ the reference loop's, {s}x (`ns_per_segment`, `reference_ns_per_segment`)"
    try:
        runs = [r for r in json.load(open(os.path.join(out, name + ".json")))["benchmarks"]
                if "reference_ns_per_segment" in r]
    except (OSError, ValueError, KeyError):
        runs = []
    single = [r for r in runs if r["run_type"] == "iteration"]
    agg = {r.get("aggregate_name"): r for r in runs if r["run_type"] == "aggregate"}
    if single:  # every repetition reported: the ratio of each run, their median and extremes
        ratios = [r["ns_per_segment"] / r["reference_ns_per_segment"] for r in single]
        ratio, lo, hi = statistics.median(ratios), min(ratios), max(ratios)
        game_ns = statistics.median(r["ns_per_segment"] for r in single)
        reference_ns = statistics.median(r["reference_ns_per_segment"] for r in single)
    elif {"median", "min", "max"} <= agg.keys():  # aggregates only: the spread pairs the extremes
        game_ns, reference_ns = agg["median"]["ns_per_segment"], agg["median"]["reference_ns_per_segment"]
        ratio = game_ns / reference_ns
        lo = agg["min"]["ns_per_segment"] / agg["max"]["reference_ns_per_segment"]
        hi = agg["max"]["ns_per_segment"] / agg["min"]["reference_ns_per_segment"]
    else:
        result = bench(name)
        rows.append((label, result if isinstance(result, str) else "not measured: no reference counters", "",
                     "<= 2", "—"))
        continue
    spread = f"{lo:.2f}–{hi:.2f}" if hi > lo else "—"
    rows.append((label, f"{ratio:.2f}", spread, "<= 2", met(ratio, 2)))
    notes.append(f"per segment at {s}x: the game {game_ns:.0f} ns, the reference loop {reference_ns:.0f} ns "
                 f"(wall time, medians)")

for s in os.environ["BT_SCALES"].split():
    m = bench(f"memory{s}")
    label = f"memory per segment, {s}x (one more segment, `BM_ArenaMemory/scale:{s}`)"
    if isinstance(m, str):
        rows.append((label, m, "", "<= 0.5 KB", "—"))
        continue
    c = m[3]
    kb = c["bytes_per_added_segment"] / 1024
    rows.append((label, f"{kb:.2f} KB", "one run (seeded)", "<= 0.5 KB", met(kb, 0.5, " KB")))
    whole = c["bytes_per_segment"] / 1024
    # The whole match's target is set at 100x, where the pickups outnumber everything else.
    target, verdict = ("<= 0.4 KB", met(whole, 0.4, " KB")) if s == "100" else ("—", "—")
    rows.append((f"whole match's heap per segment, {s}x (all objects ÷ segments)", f"{whole:.2f} KB",
                 "one run (seeded)", target, verdict))
    notes.append(f"memory at {s}x: heap +{c['heap_growth_bytes'] / 2**20:.1f} MiB for "
                 f"{c['objects_added']:,.0f} objects and {c['segments']:,.0f} segments; "
                 f"resident set {c['rss_bytes_per_segment'] / 1024:.2f} KB per segment")
bare = bench("memory100bare") if "100" in os.environ["BT_SCALES"].split() else None
if bare is not None:
    label = "whole match's heap per segment without the food field, 100x (`pellets:0`)"
    if isinstance(bare, str):
        rows.append((label, bare, "", "—", "—"))
    else:
        rows.append((label, f"{bare[3]['bytes_per_segment'] / 1024:.2f} KB", "one run (seeded)", "—", "—"))


def instructions(s, frame, what="instructions", segments="segments"):
    """Instructions per segment in one timed frame at scale s (the game's, or with
    what="reference_instructions" and segments="reference_segments" the reference loop's), or None."""
    try:
        ir, calls = (int(v) for v in open(os.path.join(out, f"{what}{s}.txt")).read().split())
    except (OSError, ValueError):
        return None
    if isinstance(frame, str) or not frame[3].get(segments) or not calls:
        return None
    return ir / calls / frame[3][segments]


if os.path.exists(os.path.join(out, "callgrind1.err")):
    i1, i100 = instructions(1, frame1), instructions(100, frame100)
    label = "instructions per segment at 100x / at 1x (callgrind, `BM_ArenaFrame`)"
    if i1 is None or i100 is None:
        rows.append((label, "not measured: " + why("callgrind1"), "", "—", "—"))
    else:
        rows.append((label, f"{i100 / i1:.2f}", "one run (counted)", "—", "—"))
        notes.append(f"instructions per segment in a frame: {i1:.0f} at 1x, {i100:.0f} at 100x")
    for s, frame in ((1, frame1), (100, frame100)):
        game = instructions(s, frame)
        reference = instructions(s, frame, "reference_instructions", "reference_segments")
        label = f"game's instructions per segment ÷ the reference loop's, {s}x (callgrind)"
        if game is None or reference is None:
            rows.append((label, "not measured: " + why(f"callgrind{s}"), "", "—", "—"))
        else:
            rows.append((label, f"{game / reference:.2f}", "one run (counted)", "—", "—"))
            notes.append(f"instructions per segment at {s}x: the game {game:.0f}, the reference loop {reference:.0f}")

if "100" not in os.environ["BT_SCALES"].split():
    rows.append(("memory per segment, 100x", "not measured: --quick", "", "<= 0.5 KB", "—"))

# Flat after the first minute: within 5 % of the first minute's figure.
if os.path.exists(os.path.join(out, "hour.json")):
    hour = bench("hour")
    for later in (10, 60):
        for key, what in (("heap", "heap"), ("rss", "resident set")):
            label = f"100x match's {what} after {later} min ÷ after 1 min (`BM_ArenaMemoryOverTime`)"
            ratio = None if isinstance(hour, str) else hour[3].get(f"{key}_vs_1min_{later}min")
            if ratio is None:
                rows.append((label, hour if isinstance(hour, str) else "not measured", "", "<= 1.05", "—"))
            else:
                rows.append((label, f"{ratio:.3f}", "one run (seeded)", "<= 1.05", met(ratio, 1.05, digits=3)))
    if not isinstance(hour, str):
        c = hour[3]
        marks = [m for m in (1, 10, 60) if f"heap_MiB_{m}min" in c]
        figures = lambda key, fmt: ", ".join(format(c.get(f"{key}_{m}min", float("nan")), fmt) for m in marks)
        notes.append(f"100x match over time: heap {figures('heap_MiB', '.0f')} MiB and resident set "
                     f"{figures('rss_MiB', '.0f')} MiB with {figures('segments', ',.0f')} body segments after "
                     + ", ".join(map(str, marks)) + " minutes")

for name, label, target in (("offscreen", "`--offscreen` software renderer, 1280x720 (`BM_DrawnFrame/window:0`)", 16.7),
                            ("xvfb", "window under Xvfb, 1280x720, pinned (`BM_DrawnFrame/window:1`)", 12)):
    result = bench(name)
    row(label, result, target, digits=1)
    if not isinstance(result, str):
        c = result[3]
        notes.append(f"{name}: SDL renderer \"{c['label']}\", {c['drawn']:.0f} sprites drawn and "
                     f"{c['culled']:,.0f} culled in the last frame")
notes.append("sizes: 1 KB = 1024 bytes; times are wall-clock per frame, and on a machine shared with other "
             "work they move from run to run: the instruction counts (--instructions) do not")

e = os.environ
print(f"Machine: {e['BT_CPU']}, {e['BT_CORES']} cores, runs pinned to core {e['BT_CORE']}; {e['BT_KERNEL']}; "
      f"{e['BT_COMPILER']}; {e['BT_BUILD_TYPE']} build; {e['BT_DATE']}; commit {e['BT_COMMIT']}; "
      f"{e['BT_REPS']} repetitions (medians, spread = min–max of repetitions); load average (1, 5, 15 min) "
      f"{e['BT_LOAD']}.")
print()
print("| row | median | spread | target | met |")
print("|---|---:|---:|---:|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
print()
for n in notes:
    print(f"- {n}")
EOF
