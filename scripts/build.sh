#!/usr/bin/env bash
# Configures (once) and builds the project incrementally in ./build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KAVRO5_BUILD_DIR:-$root/build}"
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@"
fi
cmake --build "$build" -j "$jobs"
