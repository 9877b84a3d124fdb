#!/usr/bin/env bash
# Installs what is missing, builds a warnings-as-errors Release build and runs every test via CTest,
# then checks the Debian packages (two builds: lintian, validation, reproducibility), a few seconds
# of each fuzz target and a short crash-durability run of the progress store.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --fuzz
build=build/ci
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAKE_WERROR=ON \
  -DSNAKE_WINDOW=ON -DSNAKE_ASSETS=ON -DSNAKE_BENCH=ON -DSNAKE_TESTS=ON
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)"
cd - >/dev/null
bash tests/install/debian_package_test.sh
FUZZ_OPT=-O0 bash scripts/fuzz.sh 5
bash scripts/crash-test.sh 10
