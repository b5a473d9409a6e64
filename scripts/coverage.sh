#!/usr/bin/env bash
# Line and branch coverage of the module from the whole suite: builds the preset "coverage" (GCC's
# --coverage; the cross-built programs write their counters under Wine), runs every test, and
# has gcovr (Debian's package, installed when missing) add up the counters of the module's own
# objects: a table per file, then each line and branch of the module's folders never reached, as
# file:line. What the host's side cannot reach is fenced in the code with gcovr's own markers,
# GCOVR_EXCL_START ... GCOVR_EXCL_STOP (lines and their branches) or GCOVR_EXCL_BR_START ...
# GCOVR_EXCL_BR_STOP (branches alone), the opening marker followed by "not reached: <why>"; gcovr
# leaves those out of every count, and the report lists them apart with their reasons. Fails, by
# gcovr's own gate, when a line of those folders was not run, and when a marker gives no reason.
# Extra arguments go to ctest.
#   scripts/coverage.sh            # build, run the suite, report
#   scripts/coverage.sh --report   # report on the counters of the last run only
set -euo pipefail
folders="host order sort menu module" # the module's folders
source "$(dirname "$0")/common.sh"
preset=coverage
build=$root/build/coverage
cd "$root"

# file:line: why for each opening exclusion marker in the module's folders, and file:line: no
# reason for one that gives none.
exclusions() {
    local source
    for folder in $folders; do
        for source in "$folder"/*.cpp "$folder"/*.h; do
            [ -f "$source" ] || continue
            awk -v file="$source" '
                /GCOVR_EXCL_(BR_)?(START|LINE)/ {
                    why = $0
                    if (sub(/.*not reached:[[:space:]]*/, "", why)) print file ":" FNR ": " why
                    else print file ":" FNR ": no reason given"
                }
            ' "$source"
        done
    done
}

report() {
    local out=$build/coverage-report
    mkdir -p "$out"
    local filters=()
    for folder in $folders; do filters+=(--filter "$root/$folder/"); done
    # The module's objects only: its library, and the DLL's own, wherever they are compiled.
    local objects=("$build/CMakeFiles/ordalis_module.dir")
    mapfile -t -O 1 objects < <(find "$build" -name dll_main.cpp.gcno -printf '%h\n' | sort -u)
    gcovr --root "$root" "${filters[@]}" --gcov-executable "${ORDALIS_GCOV:-i686-w64-mingw32-gcov-posix}" \
        --json "$out/counted.json" "${objects[@]}"

    gcovr --add-tracefile "$out/counted.json" --txt | sed -n '/^File/,$p'
    gcovr --add-tracefile "$out/counted.json" --txt --branches | sed -n '/^File/,$p'
    local unbuilt=()
    for folder in $folders; do
        for source in "$folder"/*.cpp; do
            [ -n "$(find "${objects[@]}" -name "$(basename "$source").gcno" -print -quit)" ] ||
                unbuilt+=("$source: no object of the module compiles it")
        done
    done
    # Each line not run, and each branch of a line run that was never taken; gcovr marks what its
    # markers fence off as no code (gcovr 5) or as excluded (later versions).
    local misses='def counted: (.["gcovr/noncode"] // false | not) and (.["gcovr/excluded"] // false | not);
        .files[] | .file as $f | .lines[] | select(counted) | . as $l
        | if .count == 0 then "\($f):\(.line_number): line not run"
          else [(.branches // [])[] | select(counted)] as $b | ($b | length) as $n
               | range($n) as $i | select($b[$i].count == 0)
               | "\($f):\($l.line_number): branch \($i) of \($n) never taken" end'
    local excused missed
    excused=$(exclusions)
    missed=$(jq -r "$misses | \"  \" + ." "$out/counted.json")
    [ -z "$excused" ] || printf "\nNot reached from the host's side, as marked in the code:\n%s\n" \
        "$(sed 's/^/  /' <<<"$excused")"
    if [ ${#unbuilt[@]} -gt 0 ] || [ -n "$missed" ]; then
        printf '\nNot covered:\n'
        [ ${#unbuilt[@]} -eq 0 ] || printf '  %s\n' "${unbuilt[@]}"
        [ -z "$missed" ] || printf '%s\n' "$missed"
    fi
    local lines branches
    lines=$(grep -c 'line not run' <<<"$missed" || true)
    branches=$(grep -c 'never taken' <<<"$missed" || true)
    printf '\ncoverage: %d lines and %d branches not covered, %d known exceptions\n' \
        $((lines + ${#unbuilt[@]})) "$branches" "$(grep -c . <<<"$excused" || true)"
    if grep -q ': no reason given$' <<<"$excused"; then
        echo "coverage: an exclusion marker without \"not reached: <why>\" (listed above)" >&2
        return 1
    fi
    [ ${#unbuilt[@]} -eq 0 ] || return 1
    gcovr --add-tracefile "$out/counted.json" --fail-under-line 100 >/dev/null
}

if [ "${1:-}" = --report ]; then
    report
    exit
fi
ORDALIS_EXTRA_PACKAGES="gcovr jq ${ORDALIS_EXTRA_PACKAGES:-}" ordalis_build
ordalis_wineserver
# Counters add up from run to run, so each run starts from none; runs of this folder take turns.
# The programs of one test each write the same counter files: ctest runs one test at a time.
export -f report exclusions
export build root folders
mkdir -p "$build"
flock --close "$build/.coverage-run.lock" bash -c '
    set -euo pipefail
    find "$build" -name "*.gcda" -delete
    if ! ctest --preset coverage "$@"; then
        echo "coverage: the suite failed; no report" >&2
        exit 1
    fi
    report' coverage "$@"
