#!/usr/bin/env bash
# scripts/run.sh's builds, on a project of its own: a copy of scripts/run.sh and common.sh in a
# private folder with a small CMake project whose target ordalis_frontend makes the files that a
# run needs (its "front end" a shell script copied from a source), so that changes can be made to
# sources, CMake files, the build's outputs and the toolchain without touching the real ones. A
# cmake of the test's own, ahead in PATH, notes every call and passes it on. Every run must give
# the front end built from the sources as they are at that moment, whatever changed; a run after
# no change calls no cmake at all.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
work=$(mktemp -d "${TMPDIR:-/tmp}/run-script.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

project=$work/project
build=$project/build/wine
mkdir -p "$project/scripts" "$project/src" "$work/tools"
cp "$root/scripts/run.sh" "$root/scripts/common.sh" "$project/scripts/"
real_cmake=$(command -v cmake)
cat >"$work/tools/cmake" <<EOF
#!/bin/sh
echo "cmake \$*" >>"$work/cmake.log"
exec "$real_cmake" "\$@"
EOF
chmod +x "$work/tools/cmake"
export PATH=$work/tools:$PATH
unset ORDALIS_BUILD_DIR ORDALIS_COMPILER ORDALIS_EXTRA_PACKAGES
cat >"$project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(RunScriptCheck NONE)
set(front ${CMAKE_BINARY_DIR}/native/bin/ordalis-run)
set(simulator ${CMAKE_BINARY_DIR}/bin/hostsim.exe)
set(module ${CMAKE_BINARY_DIR}/bin/Ordalis.xnt)
add_custom_command(OUTPUT ${front} ${simulator} ${module}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/native/bin ${CMAKE_BINARY_DIR}/bin
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/front.sh ${front}
    COMMAND ${CMAKE_COMMAND} -E touch ${simulator} ${module}
    DEPENDS ${CMAKE_SOURCE_DIR}/src/front.sh)
add_custom_target(ordalis_frontend DEPENDS ${front} ${simulator} ${module})
EOF
# File times come from a clock that ticks every few milliseconds, and ninja takes an input
# changed in the tick of its last build for one it built from: each change waits until the clock
# has gone past the last build's record (an event, seen by a file made after it).
after_the_last_build() {
    [ -f "$build/.ninja_log" ] || return 0
    touch "$work/probe"
    until [ "$work/probe" -nt "$build/.ninja_log" ]; do touch "$work/probe"; done
}
front_end() {
    after_the_last_build
    printf '#!/bin/sh\necho %s\n' "$1" >"$project/src/front.sh"
    chmod +x "$project/src/front.sh"
}
front_end one
cmake -S "$project" -B "$build" -G Ninja >/dev/null || exit 1

# expect_run WHAT OUTPUT CALLS: run.sh prints OUTPUT (its front end's line), having called cmake
# CALLS times (0: the look at the files' times did).
expect_run() {
    : >"$work/cmake.log"
    local out status calls
    out=$("$project/scripts/run.sh" 2>"$work/err.txt")
    status=$?
    calls=$(wc -l <"$work/cmake.log")
    [ "$status" = 0 ] || fail "$1: exit $status: $(cat "$work/err.txt")"
    [ "$out" = "$2" ] || fail "$1: the front end says '$out', not '$2'"
    [ "$calls" = "$3" ] || fail "$1: $calls calls of cmake, not $3: $(cat "$work/cmake.log")"
}

# A build that configured again rewrote the build's cache: the run after it may check once more
# (one call of cmake), and the one after that checks nothing.
expect_settled() {
    : >"$work/cmake.log"
    "$project/scripts/run.sh" >/dev/null 2>&1 || fail "$1: the first run after failed"
    [ "$(wc -l <"$work/cmake.log")" -le 1 ] || fail "$1: $(cat "$work/cmake.log")"
    expect_run "$1" "$2" 0
}

expect_run "first run" one 1
expect_run "nothing changed" one 0
expect_run "nothing changed again" one 0

front_end two
expect_run "a source changed" two 1
expect_run "after the rebuild" two 0

printf 'notes\n' >"$project/src/notes.txt"
expect_run "a new file" two 1
rm "$project/src/notes.txt"
expect_run "a removed file" two 1
expect_run "after the removal" two 0

# A CMake file: the build configures again and makes what it now says.
after_the_last_build
printf '#!/bin/sh\necho three\n' >"$project/src/other.sh"
chmod +x "$project/src/other.sh"
after_the_last_build
sed -i 's|src/front.sh|src/other.sh|g' "$project/CMakeLists.txt"
expect_run "a CMake file changed" three 1
expect_settled "after the new configuration" three

# The build's cache, as cmake -D changes it.
after_the_last_build
"$real_cmake" -DORDALIS_SOMETHING=1 "$build" >/dev/null 2>&1
expect_run "the cache changed" three 1
expect_settled "after the cache" three

# An output that a run needs is gone.
rm "$build/bin/Ordalis.xnt"
expect_run "an output removed" three 1
[ -f "$build/bin/Ordalis.xnt" ] || fail "run.sh did not make Ordalis.xnt again"
expect_run "after the output" three 0

# The toolchain: here cmake, the one tool the project uses.
touch "$work/tools/cmake"
expect_run "the toolchain changed" three 1
expect_run "after the toolchain" three 0

# A build that fails leaves the next run to build again: while nothing changes it fails again,
# and once the source is back it builds.
mv "$project/src/other.sh" "$project/src/other.sh.away"
for attempt in first second; do
    "$project/scripts/run.sh" >/dev/null 2>"$work/err.txt" &&
        fail "the $attempt run on a failing build succeeded"
    grep -q '^run.sh: the build failed$' "$work/err.txt" ||
        fail "the $attempt run on a failing build: $(cat "$work/err.txt")"
done
after_the_last_build
mv "$project/src/other.sh.away" "$project/src/other.sh"
expect_run "after a failed build" three 1
expect_run "after the repair" three 0

# While a build of the folder is under way (its lock is held), a run waits for it and runs what
# it made: here a front end changed while the run waited.
# The lock is held by a process that lives while it is held (the kernel lists a lock under its
# taker's process, and hides a lock whose taker has ended from a process namespace's own /proc);
# closing `release` ends it, once every process that was given it has closed it too.
exec {release}> >(exec flock "$build.lock" head -c 1)
while flock -n "$build.lock" true; do sleep 0.1; done
"$project/scripts/run.sh" >"$work/waiting.txt" 2>&1 {release}>&- &
waiting=$!
# The run waits on the lock: the kernel lists it as blocked on the lock file's inode (bounded at
# 30 s: a run that does not wait never shows there).
lock_inode=$(stat -c %i "$build.lock")
for ((tries = 0; tries < 300; tries++)); do
    grep -Eq "^[0-9]+: -> FLOCK .*:$lock_inode " /proc/locks && break
    sleep 0.1
done
((tries < 300)) || fail "the run did not wait for the build under way"
front_end four
sed -i 's|src/other.sh|src/front.sh|g' "$project/CMakeLists.txt"
exec {release}>&-
wait "$waiting" || fail "the waiting run failed: $(cat "$work/waiting.txt")"
[ "$(cat "$work/waiting.txt")" = four ] ||
    fail "the run that waited for the build said '$(cat "$work/waiting.txt")', not four"
expect_settled "after the wait" four

# Runs at once after a change: each gives the new front end, and the builds take turns.
front_end five
pids=()
for i in 1 2 3 4; do
    "$project/scripts/run.sh" >"$work/at-once-$i.txt" 2>&1 &
    pids+=($!)
done
for i in 1 2 3 4; do
    wait "${pids[$((i - 1))]}" || fail "run $i at once failed"
    [ "$(cat "$work/at-once-$i.txt")" = five ] ||
        fail "run $i at once said '$(cat "$work/at-once-$i.txt")', not five"
done
expect_run "after the runs at once" five 0

[ "$failures" = 0 ]
