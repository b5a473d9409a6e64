#!/usr/bin/env bash
# Installs what is missing, builds Ordalis.xnt, the host simulator and the tests, and runs every
# test under Wine. Extra arguments go to ctest (for example -R StageTwo). ORDALIS_COMPILER=clang
# does the same with the Clang build. A run that selects no test, or in which a test is skipped
# or not run (a locale Wine did not take, a program missing), fails: each test either passes or
# says why it could not.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ordalis_ready_to_test
summary=$(mktemp "${TMPDIR:-/tmp}/ordalis-test.XXXXXX")
trap 'rm -f "$summary"' EXIT
status=0
ctest --preset "$preset" --no-tests=error "$@" | tee "$summary" || status=$?
if grep -qE '^The following tests did not run:|\((Skipped|Not Run)\)' "$summary"; then
    echo "test.sh: a test was skipped or not run (listed above): that counts as a failure" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
