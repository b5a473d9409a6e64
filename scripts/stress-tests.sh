#!/usr/bin/env bash
# stress-tests.sh [RUNS]: the whole suite RUNS times (default 20) on a machine kept busy, to show
# that no test depends on timing, load or the order of threads. It builds as scripts/test.sh does,
# starts one busy loop per processor it may use, runs ctest at twice that many tests at once, and
# stops exactly the loops it started, however it ends. Then it prints each test that ever failed
# (or was skipped or not run) with how many runs it failed in, and exits 1 if any did. It keeps to
# the processors it is given: `taskset -c 0,1 scripts/stress-tests.sh 10` is a 2-processor machine.
# Extra arguments after RUNS go to ctest; the output of a run that failed is kept in
# build/<preset>/stress-logs. ORDALIS_COMPILER=clang stresses the Clang build.
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs=${1:-20}
shift || true
case $runs in
'' | *[!0-9]*) echo "stress-tests.sh: RUNS is a number, not '$runs'" >&2 && exit 2 ;;
esac
ordalis_ready_to_test

processors=$(nproc) # the processors of this process's affinity mask, which its children share
logs=$(mktemp -d "${TMPDIR:-/tmp}/ordalis-stress.XXXXXX")
kept=$build/stress-logs/$(date +%Y%m%d-%H%M%S)-$$ # the output of each run that failed
busy=()
stop_busy_loops() {
    if [ ${#busy[@]} -gt 0 ]; then
        kill "${busy[@]}" 2>/dev/null || true
        wait "${busy[@]}" 2>/dev/null || true
    fi
    busy=()
    rm -rf "$logs"
}
trap stop_busy_loops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
for ((i = 0; i < processors; i++)); do
    (while :; do :; done) &
    busy+=($!)
done

declare -A failures=()
for ((run = 1; run <= runs; run++)); do
    log=$logs/run-$run.log
    ctest --preset "$preset" --no-tests=error --output-on-failure -j $((2 * processors)) "$@" \
        >"$log" 2>&1 || true
    # The summary lists each test that failed, was skipped or did not run as "  N - NAME (WHY)".
    failed=0
    while IFS= read -r name; do
        failures[$name]=$((${failures[$name]:-0} + 1))
        failed=$((failed + 1))
    done < <(sed -nE 's/^[[:space:]]+[0-9]+ - (.+) \(([^()]+)\)$/\1 (\2)/p' "$log")
    if ! grep -qE '^[0-9]+% tests passed' "$log"; then
        failures["(ctest gave no summary)"]=$((${failures["(ctest gave no summary)"]:-0} + 1))
        failed=$((failed + 1))
    fi
    if [ "$failed" -gt 0 ]; then
        mkdir -p "$kept"
        cp "$log" "$kept/"
    fi
    echo "stress: run $run of $runs on $processors processors (ctest -j $((2 * processors))): $failed failed"
done

if [ ${#failures[@]} -eq 0 ]; then
    echo "stress: no test failed in $runs runs"
    exit 0
fi
echo "stress: tests that failed, with the number of runs they failed in (the runs' output: $kept):"
for name in "${!failures[@]}"; do
    echo "  ${failures[$name]} $name"
done | sort -k1,1nr -k2
exit 1
