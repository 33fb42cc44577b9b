#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Extra arguments go to it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target dockyard
# With a display the game opens its window; without one it says so and plays every level
# headless, one line per level.
exec build/dockyard "$@"
