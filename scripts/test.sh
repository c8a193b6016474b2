#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${KAVRO5_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
jobs=$(nproc 2>/dev/null || echo 2)
cd "$build"
status=0
ctest --output-on-failure -j "$jobs" "$@" || status=$?
if [ "$status" -ne 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
    # The output of the failed tests once more, last, where a log's tail shows it.
    echo "==== output of the failed tests"
    awk '/^[0-9]+\/[0-9]+ Testing: /{ section = "" } { section = section $0 "\n" }
         /^Test Failed\./{ printf "%s", section; section = "" }' Testing/Temporary/LastTest.log \
        | grep -v -e 'propagateSizeHints' -e 'загружен успешно' | tail -n 200 || true
fi
exit "$status"
