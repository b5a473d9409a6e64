#!/usr/bin/env bash
# Line and branch coverage of the module (host/, menu/, sort/) from the whole suite: builds the
# preset "coverage" (GCC's --coverage; the cross-built programs write their counters under Wine),
# runs every test, and prints a table per file and each line and branch never reached, as
# file:line. Fails when a line of those folders was not run. Extra arguments go to ctest.
#   scripts/coverage.sh            # build, run the suite, report
#   scripts/coverage.sh --report   # report on the counters of the last run only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/coverage
cd "$root"

if [ "${1:-}" != --report ]; then
    ORDALIS_EXTRA_PACKAGES="python3 ${ORDALIS_EXTRA_PACKAGES:-}" scripts/setup.sh
    cmake --preset coverage -S "$root" >/dev/null
    cmake --build --preset coverage
    # Counters add up from run to run: start from none.
    find "$build" -name '*.gcda' -delete
    # One wineserver of this build's own prefix for the whole run, stopped when the script ends.
    export WINEPREFIX=$build/wineprefix
    scripts/wine-run cmd /c exit
    wineserver -p 2>/dev/null || true
    trap 'wineserver -k 2>/dev/null || true' EXIT
    # The programs of one test each write the same counter files: one test at a time.
    ctest --preset coverage "$@" || status=$?
    if [ "${status:-0}" -ne 0 ]; then
        echo "coverage: the suite failed; no report" >&2
        exit "$status"
    fi
fi
python3 scripts/coverage_report.py "$build"
