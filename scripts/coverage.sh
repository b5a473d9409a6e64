#!/usr/bin/env bash
# Line and branch coverage of the module (host/, menu/, sort/) from the whole suite: builds the
# preset "coverage" (GCC's --coverage; the cross-built programs write their counters under Wine),
# runs every test, and prints a table per file and each line and branch never reached, as
# file:line. Fails when a line of those folders was not run. Extra arguments go to ctest.
#   scripts/coverage.sh            # build, run the suite, report
#   scripts/coverage.sh --report   # report on the counters of the last run only
set -euo pipefail
source "$(dirname "$0")/common.sh"
preset=coverage
build=$root/build/coverage
cd "$root"

if [ "${1:-}" = --report ]; then
    exec python3 scripts/coverage_report.py "$build"
fi
ORDALIS_EXTRA_PACKAGES="python3 ${ORDALIS_EXTRA_PACKAGES:-}" ordalis_build
ordalis_wineserver
# Counters add up from run to run, so each run starts from none; runs of this folder take turns.
# The programs of one test each write the same counter files: ctest runs one test at a time.
mkdir -p "$build"
flock --close "$build/.coverage-run.lock" bash -c '
    find "$1" -name "*.gcda" -delete
    if ! ctest --preset coverage "${@:2}"; then
        echo "coverage: the suite failed; no report" >&2
        exit 1
    fi
    python3 scripts/coverage_report.py "$1"' coverage "$build" "$@"
