#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# The program, with its device module, libraries, translations and resources; not the tests.
KAVRO5_BUILD_TARGETS="kavro5 orven47" "$root/scripts/build.sh"
build="${KAVRO5_BUILD_DIR:-$root/build}"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting kavro5 under Xvfb."
  exec xvfb-run -a "$build/bin/kavro5" "$@"
fi
exec "$build/bin/kavro5" "$@"
