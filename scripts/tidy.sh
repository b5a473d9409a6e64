#!/usr/bin/env bash
# Static analysis: clang-tidy with the checked-in .clang-tidy files over the module (host/,
# order/, sort/, menu/, module/) and the host simulator (hostsim/), from a build folder's
# compile_commands.json, through run-clang-tidy (Debian's clang-tidy package). Each finding is
# printed once (a header is analysed with every file that includes it), with its source line, then
# the count by check; any finding fails the run.
#   scripts/tidy.sh [BUILD_FOLDER] [FILE...]
# The default folder is build/wine-clang, configured here when it has no compile_commands.json.
# A GCC build folder works as well: its C++ headers and target are passed on to clang-tidy.
# ORDALIS_TIDY_JOBS files are analysed at a time (default 6).
folders="host order sort menu module hostsim" # what is analysed when no file is named
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/wine-clang}")
[ $# -eq 0 ] || shift
cd "$root"
ORDALIS_EXTRA_PACKAGES="clang clang-tidy lld llvm" scripts/setup.sh
if [ ! -f "$build/compile_commands.json" ]; then
    [ "$build" = "$root/build/wine-clang" ] || {
        echo "tidy: $build has no compile_commands.json (configure it with CMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
        exit 2
    }
    cmake --preset wine-clang >/dev/null
fi

# run-clang-tidy takes regular expressions over the database's paths.
if [ $# -gt 0 ]; then
    files=("$@")
else
    files=("^$root/(${folders// /|})/[^/].*\.cpp\$")
fi

# The compile commands of a GCC build name GCC's C++ headers nowhere, and its own target only in
# the compiler's name.
extra=()
if grep -q '^CMAKE_CXX_COMPILER_ID:.*=GNU$' "$build/CMakeCache.txt" 2>/dev/null ||
    ! grep -q 'clang++' "$build/compile_commands.json"; then
    triplet=$(sed -n 's/^ORDALIS_MINGW_PREFIX:STRING=//p' "$build/CMakeCache.txt")
    extra+=(-extra-arg-before=--target="${triplet:-i686-w64-mingw32}" -extra-arg=-nostdinc++
            -extra-arg=-Wno-unknown-warning-option)
    implicit=$(sed -n 's/^set(CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES "\(.*\)")$/\1/p' \
        "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
    IFS=';' read -r -a dirs <<<"$implicit"
    for dir in "${dirs[@]}"; do
        case $dir in */c++*) extra+=(-extra-arg=-isystem"$dir") ;; esac
    done
fi

tidy=${ORDALIS_CLANG_TIDY:-clang-tidy}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "tidy: ${files[*]} with $("$tidy" --version | sed -n 's/.*LLVM version /LLVM /p')"
status=0
run-clang-tidy -clang-tidy-binary "$(command -v "$tidy")" -p "$build" -quiet \
    -j "${ORDALIS_TIDY_JOBS:-6}" "${extra[@]}" "${files[@]}" 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' >"$out" || status=$? # it asks clang-tidy for colours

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
    /^[^ ]*clang-tidy[^ ]* / { keep = 0; next } # the command that run-clang-tidy ran
    { if (keep) print }
    END {
        if (count) {
            printf "\ntidy: %d finding%s\n", count, count == 1 ? "" : "s"
            for (c in checks) printf "  %4d %s\n", checks[c], c
        }
        exit count > 0
    }' "$out" && findings=0 || findings=$?
# A failure without a finding: clang-tidy could not analyse a file; all it said tells why.
if [ "$status" -ne 0 ] && [ "$findings" -eq 0 ]; then
    echo "tidy: clang-tidy failed" >&2
    cat "$out" >&2
fi
[ "$findings" -eq 0 ] || status=1
[ "$status" -ne 0 ] || echo "tidy: no findings"
exit "$status"
