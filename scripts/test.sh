#!/usr/bin/env bash
# Installs what is missing, builds Ordalis.xnt, the host simulator and the tests, and runs every
# test under Wine. Extra arguments go to ctest (for example -R StageTwo). ORDALIS_COMPILER=clang
# does the same with the Clang build.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"
ordalis_build
ordalis_wineserver
ordalis_one_test_run ctest --preset "$preset" "$@"
