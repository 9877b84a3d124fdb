#!/usr/bin/env bash
# Installs what is missing, builds a warnings-as-errors Release build and runs every test via CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=build/ci
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAKE_WERROR=ON \
  -DSNAKE_WINDOW=ON -DSNAKE_ASSETS=ON -DSNAKE_BENCH=ON -DSNAKE_TESTS=ON
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)"
