#!/usr/bin/env bash
# Line and branch coverage of the module from the whole suite: builds the preset "coverage" (GCC's
# --coverage; the cross-built programs write their counters under Wine), runs every test, and
# has gcovr (Debian's package, installed when missing), with the gcov of the compiler that wrote
# them, add up the counters of each tree's own objects (the trees below): a table per file, then
# each line and branch of the trees' folders never reached, as file:line. What the host's side cannot reach is fenced in the code with gcovr's own markers,
# GCOVR_EXCL_START ... GCOVR_EXCL_STOP (lines and their branches) or GCOVR_EXCL_BR_START ...
# GCOVR_EXCL_BR_STOP (branches alone), the opening marker followed by "not reached: <why>"; gcovr
# leaves those out of every count, and the report lists them apart with their reasons. Fails, by
# gcovr's own gate, when a line of those folders was not run, and when a marker gives no reason.
# Extra arguments go to ctest.
#   scripts/coverage.sh            # build, run the suite, report
#   scripts/coverage.sh --report   # report on the counters of the last run only
set -euo pipefail
source "$(dirname "$0")/common.sh"
preset=coverage
build=$root/build/coverage
cd "$root"

# The trees measured, a tree a row: its name, then its source folders. For a tree NAME,
# NAME_objects lists the folders of its objects under the build folder, and NAME_gcov names the
# gcov that reads their counters.
trees=(
    "module $(ordalis_module_folders | tr '\n' ' ')"
    "frontend frontend frontend/tests"
)
# The module's objects only: its library, and the DLL's own, wherever they are compiled.
module_objects() {
    echo "$build/CMakeFiles/ordalis_module.dir"
    find "$build" -name dll_main.cpp.gcno -printf '%h\n' | sort -u
}
module_gcov() { compiler_gcov "$build"; }
# The front end, a native project of its own that the coverage build compiles with --coverage
# (ORDALIS_FRONTEND_FLAGS): its library, program and unit tests, counted by the suite's main-job
# cases and its unit tests.
frontend_objects() { echo "$build/native-build"; }
frontend_gcov() { compiler_gcov "$build/native-build"; }

# The gcov of the GCC that build folder $1 compiles C++ with: the compiler's name with gcov for
# g++ (i686-w64-mingw32-g++-posix: i686-w64-mingw32-gcov-posix; g++-14: gcov-14), as each GCC
# package brings them; ORDALIS_GCOV names another.
compiler_gcov() {
    local compiler
    compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' \
        "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
    case $compiler in
    *g++*) echo "${ORDALIS_GCOV:-${compiler%g++*}gcov${compiler##*g++}}" ;;
    *) echo "coverage: $1 compiles C++ with '$compiler', not a GCC with a gcov" >&2 && return 1 ;;
    esac
}

# The source folders of every tree, one a line.
all_folders() {
    local tree name folders
    for tree in "${trees[@]}"; do
        read -r name folders <<<"$tree"
        printf '%s\n' $folders
    done
}

# file:line: why for each opening exclusion marker in the trees' folders, and file:line: no
# reason for one that gives none.
exclusions() {
    local folder source
    for folder in $(all_folders); do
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
    local tree name folders folder source objects filters gcov tracefiles=() added=() unbuilt=()
    for tree in "${trees[@]}"; do
        read -r name folders <<<"$tree"
        filters=()
        for folder in $folders; do filters+=(--filter "$root/$folder/"); done
        mapfile -t objects < <("${name}_objects")
        gcov=$("${name}_gcov") || return
        # The branches that only an exception takes are left out: the module throws none, and
        # the front end's come from the library's calls.
        gcovr --root "$root" "${filters[@]}" --gcov-executable "$gcov" --exclude-throw-branches \
            --json "$out/$name.json" "${objects[@]}"
        tracefiles+=("$out/$name.json")
        added+=(--add-tracefile "$out/$name.json")
        for folder in $folders; do
            for source in "$folder"/*.cpp; do
                [ -n "$(find "${objects[@]}" -name "$(basename "$source").gcno" -print -quit)" ] ||
                    unbuilt+=("$source: no object of the $name compiles it")
            done
        done
    done

    gcovr "${added[@]}" --txt | sed -n '/^File/,$p'
    gcovr "${added[@]}" --txt --branches | sed -n '/^File/,$p'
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
    missed=$(jq -r "$misses | \"  \" + ." "${tracefiles[@]}")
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
    gcovr "${added[@]}" --fail-under-line 100 >/dev/null
}

if [ "${1:-}" = --report ]; then
    report
    exit
fi
ORDALIS_EXTRA_PACKAGES="gcovr jq ${ORDALIS_EXTRA_PACKAGES:-}" ordalis_build
ordalis_export_wine_prefix
# Counters add up from run to run, so each run starts from none; runs of this folder take turns
# (a lock that nothing started here keeps). The programs of one test each write the same counter
# files: ctest runs one test at a time.
exec 8>"$build/.coverage-run.lock"
flock 8
find "$build" -name "*.gcda" -delete
if ! ctest --preset coverage "$@" 8>&-; then
    echo "coverage: the suite failed; no report" >&2
    exit 1
fi
report 8>&-
