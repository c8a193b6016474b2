#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${KAVRO5_BUILD_DIR:-$root/build}"
if [ ! -x "$build/bin/kavro5" ]; then
  echo "Built everything there is; the program kavro5 is not part of the build yet."
  exit 0
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting kavro5 under Xvfb."
  exec xvfb-run -a "$build/bin/kavro5" "$@"
fi
exec "$build/bin/kavro5" "$@"
