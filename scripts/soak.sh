#!/usr/bin/env bash
# The long arena soak: a headless match of 30 minutes of game time with the player on autoplay,
# built with AddressSanitizer and UndefinedBehaviorSanitizer. It fails on a crash, on any sanitizer
# report, or when a count leaves its bound (field pellets = foodQuantity, field power-ups =
# PowerQuantity, dropped power-ups only from the last 10 s, bots = list length + player deaths).
# The two-minute form runs in ctest on the normal build (ArenaSoak.LongMatchKeepsEveryCountBounded).
#
#   scripts/soak.sh [SECONDS]      default 1800; the build goes to build-soak/
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-1800}"
cmake -S . -B build-soak -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNAKE_SANITIZE=ON \
  -DSNAKE_WINDOW=OFF -DSNAKE_ASSETS=OFF -DSNAKE_BENCH=OFF >/dev/null
ninja -C build-soak snake_tests
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
SNAKE_SOAK_SECONDS="$seconds" ./build-soak/tests/snake_tests --gtest_filter='ArenaSoak.*'
echo "soak: ${seconds} s of game time, no crash, no sanitizer report, counts bounded"
