#!/usr/bin/env bash
# Configures (once) and builds the project incrementally in ./build: everything, or only the targets named
# in KAVRO5_BUILD_TARGETS (blank-separated) with what they need.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KAVRO5_BUILD_DIR:-$root/build}"
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@"
fi
targets=()
if [ -n "${KAVRO5_BUILD_TARGETS:-}" ]; then
  read -r -a names <<< "$KAVRO5_BUILD_TARGETS"
  targets=(--target "${names[@]}")
fi
cmake --build "$build" -j "$jobs" "${targets[@]}"
