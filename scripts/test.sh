#!/usr/bin/env bash
# Installs what is missing, builds a warnings-as-errors Release build and runs every test via CTest,
# does the same with clang and with clang's address and undefined-behaviour sanitizers, plays the
# recorded window session in a Debug build, then runs the browser build's tests in headless chromium,
# checks the Debian packages (two builds: lintian, validation, reproducibility), runs a few seconds
# of each fuzz target and a short crash-durability run of the progress store.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --fuzz

# build_and_test DIR COMPILER [CMAKE_ARGS...]: the game, its benchmarks and tests, warnings as
# errors, then ctest; CMAKE_ARGS come last, so they may replace a setting.
build_and_test() {
  local dir=$1 compiler=$2
  shift 2
  CXX="$compiler" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAKE_WERROR=ON \
    -DSNAKE_WINDOW=ON -DSNAKE_ASSETS=ON -DSNAKE_BENCH=ON -DSNAKE_TESTS=ON "$@"
  cmake --build "$dir" --parallel "$(nproc)"
  (cd "$dir" && ctest --output-on-failure --parallel "$(nproc)")
}

build_and_test build/ci c++
# The same with clang keeps the code portable between the compilers; its ctest also plays the GCC
# window's recorded session to the window's dumps.
build_and_test build/clang clang++
# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer, the window's too: a leak
# or a bad access fails its test (system libraries' own leaks: scripts/lsan.supp). With line
# numbers in the reports.
build_and_test build/asan clang++ -DSNAKE_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
# A Debug build plays that session to the state the window recorded at its end (status 1 if not).
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSNAKE_WERROR=ON -DSNAKE_WINDOW=OFF \
  -DSNAKE_ASSETS=OFF -DSNAKE_BENCH=OFF -DSNAKE_TESTS=OFF
cmake --build build/debug --parallel "$(nproc)" --target snake-arena
build/debug/src/snake-arena --headless --replay tests/replays/window_session.replay
# The browser build in headless chromium, its seeded dump compared with the gcc build's.
bash scripts/web-test.sh build/ci/src/snake-arena
bash tests/install/debian_package_test.sh
FUZZ_OPT=-O0 bash scripts/fuzz.sh 5
bash scripts/crash-test.sh 10
