#!/usr/bin/env bash
# The front end under AddressSanitizer and UndefinedBehaviorSanitizer: builds frontend/ with both
# (its CMake option ORDALIS_SANITIZE, into BUILD/native-sanitize, against the build's simulator
# and module), runs its unit tests, then every main-job case with that build in place of the
# plain one (ORDALIS_FRONT_END). A sanitizer's report ends the program with an error, which
# fails the case. ORDALIS_COMPILER chooses the build as for scripts/test.sh; extra arguments go
# to ctest.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ordalis_ready_to_test
sanitized=$build/native-sanitize
# The plain front end's settings: the same wine-run, simulator, module and version.
settings=()
while IFS= read -r line; do
    settings+=("-D$line")
done < <(sed -n 's/^\(ORDALIS_[A-Z_]*\):[A-Z]*=\(.*\)/\1=\2/p' "$build/native-build/CMakeCache.txt" |
    grep -v '^ORDALIS_SANITIZE=')
cmake -S frontend -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=g++ -DORDALIS_SANITIZE=ON "${settings[@]}" >/dev/null
cmake --build "$sanitized" -j "${ORDALIS_JOBS:-8}"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/frontend/sanitizer_leaks.txt
"$sanitized/tests/ordalis-run-unit-tests" --gtest_brief=1
ORDALIS_FRONT_END=$sanitized/ordalis-run "$root/scripts/test.sh" -R '^MainJob\.' "$@"
