#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# into build/fuzz and runs every one of them at once for SECONDS each (default 60), starting from
# its seed corpus in fuzz/corpus/<target>/. Inputs that reach new code are kept in
# build/fuzz/corpus/<target>/, so a later run goes on from there; the seeds in the repository are
# never touched. A finding leaves build/fuzz/<target>-crash-* (or -timeout-, -oom-) and fails the
# run: replay it with build/fuzz/fuzz/fuzz_<target> FILE, and once it is mended copy it into
# fuzz/corpus/<target>/ so every later run tries it first.
#
#   scripts/fuzz.sh [SECONDS]                      all targets, SECONDS each (CI runs a few)
#   FUZZ_TARGETS="script scene_data" scripts/fuzz.sh 600
#   FUZZ_JOBS=4 scripts/fuzz.sh 900                 4 processes per target
#   FUZZ_OPT=-O0 scripts/fuzz.sh 5                  a build that is quicker to make (CI), in build/fuzz-O0
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
targets=(${FUZZ_TARGETS:-script dump_path scene_data replay})
jobs="${FUZZ_JOBS:-1}"
opt="${FUZZ_OPT:--O1}"
build=build/fuzz
[ "$opt" = "-O1" ] || build="build/fuzz$opt"

bash scripts/setup.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt -gline-tables-only" -DSNAKE_FUZZ=ON \
  -DSNAKE_WINDOW=OFF -DSNAKE_ASSETS=OFF -DSNAKE_BENCH=OFF -DSNAKE_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  args=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -print_final_stats=1
        -artifact_prefix="$build/$t-")
  [ -f "fuzz/corpus/$t.dict" ] && args+=(-dict="fuzz/corpus/$t.dict")
  [ "$jobs" -gt 1 ] && args+=(-fork="$jobs")
  "$build/fuzz/fuzz_$t" "${args[@]}" "$build/corpus/$t" "fuzz/corpus/$t" >"$build/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | tail -1 | grep -o '[0-9]*$' || true)
    echo "fuzz $t: ${seconds} s, ${runs:-?} inputs, no finding"
  else
    status=1
    echo "fuzz $t: FINDING, see $build/$t.log and $build/$t-*" >&2
    grep -m1 -A12 -E 'ERROR:|runtime error|deadly signal|timeout|out-of-memory' "$build/$t.log" >&2 || tail -20 "$build/$t.log" >&2
  fi
done
exit "$status"
