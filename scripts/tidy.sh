#!/usr/bin/env bash
# Static analysis: the release's clang-tidy with the checked-in .clang-tidy files, through
# run-clang-tidy (Debian's clang-tidy package), over each tree below from its compile database.
# Each finding is printed once (a header is analysed with every file that includes it), with its
# source line, then the count by check; any finding fails the run.
#   scripts/tidy.sh [BUILD_FOLDER] [FILE...]
# The default folder is that of ORDALIS_COMPILER's build, Clang's (build/wine-clang) unless it
# says gcc; it is configured here when it is not yet. A GCC build folder works as well: its C++
# headers and target are passed on to clang-tidy. FILEs (regular expressions over the
# databases' paths, as run-clang-tidy takes them) narrow the analysis to those files.
# ORDALIS_TIDY_JOBS files are analysed at a time (default 6).
set -euo pipefail
ORDALIS_COMPILER=${ORDALIS_COMPILER:-clang}
source "$(dirname "$0")/common.sh"
cd "$root"
# What is analysed, a tree a row: the folder of its compile database within the build folder,
# then its source folders, whose .cpp files are analysed and whose headers are reported on.
trees=(
    ". $(ordalis_module_folders | tr '\n' ' ')hostsim"
)

if [ $# -gt 0 ]; then
    build=$(realpath -m "$1")
    shift
    [ -f "$build/compile_commands.json" ] || {
        echo "tidy: $build has no compile_commands.json (configure it with CMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
        exit 2
    }
fi
ORDALIS_EXTRA_PACKAGES="clang-tidy ${ORDALIS_EXTRA_PACKAGES:-}" ordalis_configure
# The front end (frontend/, its unit tests included) is a native project of its own, built with
# the machine's compiler: its compile database is configured here, beside the cross build's.
cmake -S frontend -B "$build/frontend-tidy" -G Ninja -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
trees+=("frontend-tidy frontend")

# clang-tidy's arguments for the compile database in folder $1 (one a line): those of a cross
# build with GCC, whose compile commands name GCC's C++ headers nowhere and its own target only
# in the compiler's name.
gcc_cross_arguments() {
    local database=$1 triplet implicit dirs dir
    triplet=$(sed -n 's/^ORDALIS_MINGW_PREFIX:STRING=//p' "$database/CMakeCache.txt" 2>/dev/null) || true
    [ -n "$triplet" ] || return 0
    grep -q '^CMAKE_CXX_COMPILER_ID:.*=GNU$' "$database/CMakeCache.txt" 2>/dev/null ||
        ! grep -q 'clang++' "$database/compile_commands.json" || return 0
    printf '%s\n' -extra-arg-before=--target="$triplet" -extra-arg=-nostdinc++ \
        -extra-arg=-Wno-unknown-warning-option
    implicit=$(sed -n 's/^set(CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES "\(.*\)")$/\1/p' \
        "$database"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
    IFS=';' read -r -a dirs <<<"$implicit"
    for dir in "${dirs[@]}"; do
        case $dir in */c++*) echo "-extra-arg=-isystem$dir" ;; esac
    done
}

tidy=${ORDALIS_CLANG_TIDY:-clang-tidy}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "tidy: ${*:-the folders of every tree} with $("$tidy" --version | sed -n 's/.*LLVM version /LLVM /p')"
status=0
for tree in "${trees[@]}"; do
    read -r database folders <<<"$tree"
    database=$build/$database
    pattern="^$root/($(tr ' ' '|' <<<"$folders"))/"
    files=("$@")
    [ $# -gt 0 ] || files=("$pattern[^/].*\.cpp\$")
    mapfile -t extra < <(gcc_cross_arguments "$database")
    run-clang-tidy -clang-tidy-binary "$(command -v "$tidy")" -p "$database" -quiet \
        -header-filter="$pattern[^.]" -j "${ORDALIS_TIDY_JOBS:-6}" "${extra[@]}" "${files[@]}" 2>&1 |
        sed 's/\x1b\[[0-9;]*m//g' >>"$out" || status=$? # it asks clang-tidy for colours
done

# A finding is its first line (FILE:LINE:COL: warning|error: ... [check]) with the lines under it
# up to the next finding; the same finding from another file is dropped.
awk -v root="$root/" '
    /^[^ ]+:[0-9]+:[0-9]+: (warning|error): / {
        key = $0
        keep = !(key in seen)
        seen[key] = 1
        if (!keep) next
        count++
        if (match(key, /\[[^]]+\]$/)) {
            check = substr(key, RSTART + 1, RLENGTH - 2)
            sub(/,-warnings-as-errors$/, "", check)
            checks[check]++
        }
        sub(root, "", $0)
        print ""
        print
        next
    }
    /^[^ ]+:[0-9]+:[0-9]+: note: / { if (keep) { sub(root, "", $0); print } next }
    /^[0-9]+ (warnings?|errors?)( and [0-9]+ (warnings?|errors?))? generated\.$/ { keep = 0; next }
    /^(Suppressed|Use -header-filter|Error while processing|Found compiler error)/ { next }
    /^Running clang-tidy for [0-9]+ files out of/ { keep = 0; next }
    # A command that run-clang-tidy ran (LLVM 19 puts "[ N/M][SECONDS s] " before it).
    /^(\[ *[0-9]+\/[0-9]+\](\[[0-9.]+s\])? )?[^ ]*clang-tidy[^ ]* / { keep = 0; analysed++; next }
    { if (keep) print }
    END {
        if (count) {
            printf "\ntidy: %d finding%s\n", count, count == 1 ? "" : "s"
            for (c in checks) printf "  %4d %s\n", checks[c], c
        }
        printf "tidy: %d files analysed\n", analysed
        exit count > 0 ? 1 : analysed == 0 ? 2 : 0
    }' "$out" && findings=0 || findings=$?
# No file at all: a pattern or a database that matched none, which proves nothing.
if [ "$findings" -eq 2 ]; then
    echo "tidy: no file of the database matched ${*:-the folders of the trees}" >&2
    exit 1
fi
# A failure without a finding: clang-tidy could not analyse a file; all it said tells why.
if [ "$status" -ne 0 ] && [ "$findings" -eq 0 ]; then
    echo "tidy: clang-tidy failed" >&2
    cat "$out" >&2
fi
[ "$findings" -eq 0 ] || status=1
[ "$status" -ne 0 ] || echo "tidy: no findings"
exit "$status"
