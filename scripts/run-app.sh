#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --app-only
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOOMVANE_TESTS=OFF -DLOOMVANE_BENCHMARKS=OFF
cmake --build build/app --target loomvane
exec build/app/src/desk/loomvane "$@"
