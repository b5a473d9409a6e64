#!/usr/bin/env bash
# Builds the ordering core (order/: the line comparison, the line keys and the line table) natively
# with the release's clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (tests/fuzz, in build/fuzz), and runs each fuzz target (tests/fuzz/NAME_fuzz.cpp) for SECONDS
# (default 30) from the seed corpus in tests/fuzz/corpus/NAME. A finding stops the run with the
# input saved under build/fuzz. Runs of the folder take turns.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
source "$(dirname "$0")/common.sh"
seconds=${1:-30}
case $seconds in
'' | *[!0-9]*) echo "fuzz.sh: SECONDS is a number, not '$seconds'" >&2 && exit 2 ;;
esac
build=$root/build/fuzz
configure=(cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++)
# libclang-rt-dev: the sanitizers' and libFuzzer's runtime of the release's own clang.
ORDALIS_EXTRA_PACKAGES="clang libclang-rt-dev" ordalis_build
mkdir -p "$build"
exec 8>"$build/.fuzz-run.lock"
flock 8
rm -f "$build"/crash-* "$build"/leak-* "$build"/timeout-*
for source in "$root"/tests/fuzz/*_fuzz.cpp; do
    target=${source##*/}
    target=${target%_fuzz.cpp}
    work=$build/corpus/$target
    mkdir -p "$work"
    echo "fuzz: $target for $seconds s"
    (cd "$build" && "./${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
        "$work" "$root/tests/fuzz/corpus/$target" 2>&1 8>&- |
        grep -E "^(Done|stat::number_of_executed_units|==|SUMMARY)" || true)
    # libFuzzer writes crash-*, leak-* or timeout-* files for what it finds; any one of them fails
    # the run (ls of all three patterns at once would succeed only when every kind was there).
    found=$(find "$build" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \))
    if [ -n "$found" ]; then
        echo "fuzz: $target found a failing input:" $found >&2
        exit 1
    fi
done
echo "fuzz: no findings"
