#!/usr/bin/env bash
# The main job as a person runs it, through scripts/run.sh: several runs at once from folders of
# their own, and writes that fail. main_job_test.sh CASE, with ORDALIS_BUILD_DIR the build folder.
# Exit 77 means the case cannot be tried on this machine.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
run=$root/scripts/run.sh
work=${ORDALIS_BUILD_DIR:?}/main-job-test/$1
rm -rf "$work"
mkdir -p "$work"
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# expect_file NAME FILE EXPECTED_FILE
expect_file() {
    cmp -s "$2" "$3" || fail "$1: $2 differs from $3"
}

# Nothing of a failed write may stay behind in FOLDER.
expect_no_temporary() {
    if compgen -G "$1/.hostsim-*" >/dev/null; then
        fail "temporary files left in $1: $(ls -A "$1")"
    fi
}

examples=$root/examples
case $1 in
ConcurrentRuns)
    # Eight runs at once, each from a folder of its own, reaching run.sh by different paths, with
    # the input as a file, a relative name or standard input, and the output to a file or
    # standard output.
    names=(numbered_items prices accented_words numbered_items prices accented_words
        numbered_items prices)
    pids=()
    for i in "${!names[@]}"; do
        folder="$work/run $i ünï"
        mkdir -p "$folder"
        cp "$examples/${names[$i]}.txt" "$folder/in.txt"
        (
            cd "$folder" || exit 1
            case $((i % 4)) in
            0) "$run" --locale en-US in.txt >out.txt 2>err.txt ;;
            1) "$run" --locale en-US "$folder/in.txt" -o out.txt 2>err.txt ;;
            2) "$run" --locale en-US - <in.txt >out.txt 2>err.txt ;;
            3) "$(realpath --relative-to=. "$run")" --locale en-US in.txt -o "$folder/out.txt" 2>err.txt ;;
            esac
            echo $? >status.txt
        ) &
        pids+=($!)
    done
    wait "${pids[@]}"
    for i in "${!names[@]}"; do
        folder="$work/run $i ünï"
        [ "$(cat "$folder/status.txt")" = 0 ] || fail "run $i: exit $(cat "$folder/status.txt"): $(cat "$folder/err.txt")"
        [ -s "$folder/err.txt" ] && fail "run $i wrote to standard error: $(cat "$folder/err.txt")"
        expect_file "run $i" "$folder/out.txt" "$examples/${names[$i]}.sorted.txt"
    done
    ;;
FullStandardOutput)
    "$run" "$examples/prices.txt" >/dev/full 2>"$work/err.txt"
    status=$?
    [ $status = 1 ] || fail "exit $status, not 1"
    echo "hostsim: cannot write standard output: Disk full" >"$work/expected.txt"
    expect_file "message" "$work/err.txt" "$work/expected.txt"
    ;;
FileSizeLimit)
    # A file system that fills up: the file size limit stops the write at 64 KB.
    for n in $(seq 20000); do echo "line $n of a file that does not fit"; done >"$work/big.txt"
    echo kept >"$work/target.txt"
    "$run" --requests >/dev/null # builds and starts the Wine server outside the limit
    source "$root/scripts/common.sh"
    (
        ulimit -f 64
        trap '' XFSZ
        cd "$work" && "$root/scripts/wine-run" "$build/bin/hostsim.exe" big.txt -o target.txt
    ) 2>"$work/err.txt"
    status=$?
    [ $status = 1 ] || fail "exit $status, not 1"
    grep -q "^hostsim: cannot write target.txt: " "$work/err.txt" || fail "message: $(cat "$work/err.txt")"
    [ "$(cat "$work/target.txt")" = kept ] || fail "the target changed"
    expect_no_temporary "$work"
    ;;
UnwritableFolder)
    # Root writes into any folder whatever its mode, but not into an immutable one.
    folder=$work/immutable
    mkdir -p "$folder"
    echo kept >"$folder/target.txt"
    chattr +i "$folder" 2>/dev/null || { echo "chattr +i does not work here" >&2; exit 77; }
    trap 'chattr -i "$folder"' EXIT
    "$run" "$examples/prices.txt" -o "$folder/target.txt" 2>"$work/err.txt"
    status=$?
    [ $status = 1 ] || fail "exit $status, not 1"
    grep -q "^hostsim: cannot write $folder/target.txt: " "$work/err.txt" || fail "message: $(cat "$work/err.txt")"
    [ "$(cat "$folder/target.txt")" = kept ] || fail "the target changed"
    expect_no_temporary "$folder"
    ;;
*)
    echo "main_job_test.sh: no case $1" >&2
    exit 2
    ;;
esac
[ $failures = 0 ] && echo "$1: passed"
exit $((failures > 0))
