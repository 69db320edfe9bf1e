#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test;
# then checks that every other preset still configures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset debug
cmake --build --preset debug
ctest --preset debug "$@"
for preset in release clang asan-ubsan tsan fuzz; do
  cmake --preset "$preset" > "build/configure-$preset.log" || { cat "build/configure-$preset.log"; exit 1; }
done
