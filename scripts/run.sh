#!/usr/bin/env bash
# Installs what is missing, builds and runs the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release
cmake --build --preset release
exec build/release/bin/ybcinfo "$@"
