#!/usr/bin/env bash
# The long soaks, run by hand (scripts/test.sh runs neither).
#
# The arena soak: a headless match of 30 minutes of game time with the player on autoplay,
# built with AddressSanitizer and UndefinedBehaviorSanitizer. It fails on a crash, on any sanitizer
# report, or when a count leaves its bound (field pellets = foodQuantity, field power-ups =
# PowerQuantity, dropped power-ups only from the last 10 s, bots = list length + player deaths).
# The two-minute form runs in ctest on the normal build (ArenaSoak.LongMatchKeepsEveryCountBounded).
#
# The window soak (--window): the game in a 1280x720 window under Xvfb (Mesa's software OpenGL)
# with the player on autoplay, 15 minutes of real time by default, its resident memory read every
# 10 s. It prints the samples and the growth from the first minute to the end and over the second
# half; it fails when the game stops early or exits with an error, or when it grows by more than
# SOAK_WINDOW_LIMIT_MB MiB (default 16) after the first minute. A growth that stops early, as a
# texture kept for each size of the floor's tile did, shows in the first figure and not the second.
#
#   scripts/soak.sh [SECONDS]             default 1800; the build goes to build-soak/
#   scripts/soak.sh --window [SECONDS]    default 900; a Release build in build-soak-window/
set -euo pipefail
cd "$(dirname "$0")/.."

window_soak() {
  local seconds="$1" limit="${SOAK_WINDOW_LIMIT_MB:-16}" build=build-soak-window
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAKE_WINDOW=ON -DSNAKE_ASSETS=ON \
    -DSNAKE_BENCH=OFF -DSNAKE_TESTS=OFF >/dev/null
  cmake --build "$build"
  local scratch
  scratch=$(mktemp -d)
  # Named now, as the trap runs after this function has returned.
  trap "rm -rf '$scratch'" EXIT
  mkdir "$scratch/profile"
  # The shell under xvfb-run leaves the game's own process id before it becomes the game.
  xvfb-run -a -s "-screen 0 1280x720x24" bash -c 'echo $$ >"$0"; exec "$@"' "$scratch/pid" \
    "$build/src/snake" --autoplay --profile "$scratch/profile" >"$scratch/log" 2>&1 &
  local runner=$! pid="" waited=0
  while [ -z "$pid" ] && [ "$waited" -lt 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ -s "$scratch/pid" ] && pid=$(cat "$scratch/pid")
  done
  if [ -z "$pid" ]; then
    echo "window soak: the game did not start under xvfb-run" >&2
    cat "$scratch/log" >&2
    exit 1
  fi
  local samples="$build/window-soak.tsv" start=$SECONDS elapsed=0 rss
  echo -e "seconds\trss_mib" >"$samples"
  while :; do
    elapsed=$((SECONDS - start))
    if ! rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null) || [ -z "$rss" ]; then
      echo "window soak: the game stopped after ${elapsed} s" >&2
      tail -20 "$scratch/log" >&2
      exit 1
    fi
    echo -e "${elapsed}\t${rss}" >>"$samples"
    [ "$elapsed" -ge "$seconds" ] && break
    sleep 10
  done
  # SDL turns the terminate signal into a quit, which the game ends on as on its window's close.
  kill -TERM "$pid"
  local status=0
  wait "$runner" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "window soak: the game exited with status $status" >&2
    tail -20 "$scratch/log" >&2
    exit 1
  fi
  # The first minute starts the match and makes what the driver makes once; growth counts after it.
  awk -v limit="$limit" -F'\t' '
    NR == 1 { next }
    { t[++n] = $1; r[n] = $2; if ($2 > max) max = $2; if (n % 6 == 1) printf "%6d s  %8.1f MiB\n", $1, $2 }
    END {
      for (i = 1; i <= n && t[i] < 60; ++i) {}
      first = i > n ? n : i
      for (i = first; i <= n && t[i] < (t[first] + t[n]) / 2; ++i) {}
      half = i > n ? n : i
      minutes = (t[n] - t[half]) / 60
      printf "window soak: %d s; resident %.1f MiB at %d s, %.1f MiB at %d s, %.1f MiB at the end, %.1f MiB at most\n", t[n], r[first], t[first], r[half], t[half], r[n], max
      printf "window soak: grew %.1f MiB after the first minute, %.1f MiB over the second half (%.2f MiB a minute)\n", r[n] - r[first], r[n] - r[half], (minutes > 0 ? (r[n] - r[half]) / minutes : 0)
      if (r[n] - r[first] > limit) { printf "window soak: grew by more than %s MiB after the first minute\n", limit > "/dev/stderr"; exit 1 }
    }' "$samples"
}

if [ "${1:-}" = "--window" ]; then
  window_soak "${2:-900}"
  exit 0
fi

seconds="${1:-1800}"
cmake -S . -B build-soak -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNAKE_SANITIZE=ON \
  -DSNAKE_WINDOW=OFF -DSNAKE_ASSETS=OFF -DSNAKE_BENCH=OFF >/dev/null
ninja -C build-soak snake_tests
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
SNAKE_SOAK_SECONDS="$seconds" ./build-soak/tests/snake_tests --gtest_filter='ArenaSoak.*'
echo "soak: ${seconds} s of game time, no crash, no sanitizer report, counts bounded"
