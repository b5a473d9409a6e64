#!/usr/bin/env bash
# Builds the ordering core (order/: the line comparison, the line keys and the line table) natively
# with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, and runs each fuzz
# target for SECONDS (default 30) from the seed corpus in tests/fuzz/corpus. A finding stops the run with the input saved under build/fuzz.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
ORDALIS_EXTRA_PACKAGES="clang libclang-rt-14-dev" "$root/scripts/setup.sh"
build=$root/build/fuzz
rm -f "$build"/crash-* "$build"/leak-* "$build"/timeout-*
cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"
for target in compare_lines line_keys line_table; do
    work=$build/corpus/$target
    mkdir -p "$work"
    echo "fuzz: $target for $seconds s"
    (cd "$build" && "./${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
        "$work" "$root/tests/fuzz/corpus/$target" 2>&1 | grep -E "^(Done|stat::number_of_executed_units|==|SUMMARY)" || true)
    # libFuzzer writes crash-*, leak-* or timeout-* files for what it finds; any one of them fails
    # the run (ls of all three patterns at once would succeed only when every kind was there).
    found=$(find "$build" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \))
    if [ -n "$found" ]; then
        echo "fuzz: $target found a failing input:" $found >&2
        exit 1
    fi
done
echo "fuzz: no findings"
