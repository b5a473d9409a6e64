# Shared by the project's commands: set-up, the cross build and the Wine server. Any number of
# these commands may run at once, from any folder: builds of one folder take turns, and the Wine
# server is shared and never stopped here.
# ORDALIS_COMPILER chooses the compiler: gcc (MinGW-w64 GCC, the default) or clang (Clang and LLD
# over the same MinGW-w64 files); each has its preset and its build folder. ORDALIS_BUILD_DIR
# names a build folder already configured instead (a test of the main job gives its own).
# The checkout, by an absolute name without . or .. in it: cut from this file's own name where that
# is one already (as when run.sh is called by its full name), which spares every run a process.
ordalis_here=${BASH_SOURCE[0]}
[[ $ordalis_here == /* ]] || ordalis_here=$PWD/$ordalis_here
case $ordalis_here in
*/./* | */../* | *//*) root=$(cd "${ordalis_here%/*}/.." && pwd) ;;
*/scripts/common.sh) root=${ordalis_here%/scripts/common.sh} ;;
*) root=$(cd "${ordalis_here%/*}/.." && pwd) ;;
esac
unset ordalis_here
case ${ORDALIS_COMPILER:-gcc} in
gcc) preset=wine compiler_packages= ;;
clang) preset=wine-clang compiler_packages="clang lld llvm" ;;
*) echo "ORDALIS_COMPILER is gcc or clang, not '$ORDALIS_COMPILER'" >&2 && exit 2 ;;
esac
build=${ORDALIS_BUILD_DIR:-$root/build/$preset}
# How ordalis_build configures a build folder that has no build.ninja yet, from the checkout, when
# not by the preset.
configure=()

# Builds (arguments go to cmake --build). One build of a folder at a time, through a lock beside
# it, which only this shell holds (9>&-: nothing it starts may keep it); a build folder already
# configured costs one up-to-date check instead of the set-up and a configure round (the build
# itself configures again when a CMake file has changed). A script with a build of its own sets
# build, and preset or configure, first.
ordalis_build() {
    mkdir -p "$(dirname "$build")"
    (
        flock 9
        ordalis_set_up_locked || exit
        cmake --build "$build" "$@" 9>&-
    ) 9>"$build.lock"
}

# The set-up and the configuring of ordalis_build alone, for a script that reads the build
# folder's compile commands.
ordalis_configure() {
    mkdir -p "$(dirname "$build")"
    (
        flock 9
        ordalis_set_up_locked
    ) 9>"$build.lock"
}

# Under the build's lock, fd 9: installs what is missing, then configures the folder if it is not.
ordalis_set_up_locked() {
    local packages="${ORDALIS_EXTRA_PACKAGES:-} $compiler_packages"
    if [ ! -f "$build/build.ninja" ] || [ -n "${packages// /}" ]; then
        ORDALIS_EXTRA_PACKAGES=$packages "$root/scripts/setup.sh" 9>&- || return
    fi
    if [ ! -f "$build/build.ninja" ]; then
        local how=(cmake --preset "$preset")
        [ ${#configure[@]} -eq 0 ] || how=("${configure[@]}")
        (cd "$root" && "${how[@]}" >/dev/null) 9>&- || return
    fi
}

# Builds TARGET for a run, as ordalis_build --target TARGET does, but takes a look at the times
# of files instead (a few milliseconds, where cmake --build, ninja and the front end's own build
# take tens) when nothing that the build reads has changed since the last such build began: no
# file or folder of the project outside the build folders, no cache of the build (a
# reconfiguration), no compiler, cmake or ninja and no package (the toolchain and its headers come
# from packages) is newer than that build's stamp, the FILEs that the run needs are there, and
# no build of the folder is under way. The stamp's time is that of the moment before its build
# began (before it waited for its turn), so whatever changes during a build is newer, and so are
# the build's own caches when it configured again (the next run then checks once more); it is
# written only when its build succeeded, and lists the toolchain's files that it watches.
ordalis_build_for_run() {
    local target=$1 stamp=$build/.ordalis-built-$1 began list
    shift
    ordalis_built "$stamp" "$@" && return
    mkdir -p "$build" && began=$(mktemp "$build/.ordalis-began.XXXXXX") || return
    if ordalis_build --target "$target" && list=$(mktemp "$build/.ordalis-built.XXXXXX"); then
        # The stamp takes the time at which the build began.
        ordalis_toolchain >"$list" && touch -r "$began" "$list" && mv -f "$list" "$stamp" ||
            rm -f "$list"
        rm -f "$began"
        return 0
    fi
    rm -f "$began"
    return 1
}

# Whether the build that wrote STAMP is still up to date (see ordalis_build_for_run); this runs
# on every run, so it starts no process it can spare: one find, one flock.
ordalis_built() {
    local stamp=$1 file watched changed
    shift
    [ -f "$stamp" ] && [ -z "${ORDALIS_EXTRA_PACKAGES:-}${compiler_packages// /}" ] || return
    # find takes the folders to leave out as patterns: a name that is one takes the long way.
    case $root$build in *[][*?\\]*) return 1 ;; esac
    for file in "$@"; do [ -f "$file" ] || return; done
    mapfile -t watched <"$stamp"
    changed=$(find "$root" "${watched[@]}" \( -path "$root/build" -o -path "$root/.git" -o \
        -path "$build" \) -prune -o -newer "$stamp" -print -quit 2>&1) && [ -z "$changed" ] &&
        flock -n 9 9>>"$build.lock"
}

# The files outside the project that a build of the folder reads or runs, one a line: the build's
# caches, its compilers, cmake, ninja and the package database.
ordalis_toolchain() {
    local tool
    for tool in "$build/CMakeCache.txt" "$build"/*/CMakeCache.txt; do
        [ ! -f "$tool" ] || echo "$tool"
    done
    [ ! -f /var/lib/dpkg/status ] || echo /var/lib/dpkg/status
    for tool in cmake ninja $(sed -n 's/^set(CMAKE_[A-Z]*_COMPILER "\(.*\)")$/\1/p' \
        "$build"/CMakeFiles/*/CMake*Compiler.cmake "$build"/*/CMakeFiles/*/CMake*Compiler.cmake \
        2>/dev/null); do
        tool=$(command -v "$tool") && readlink -f "$tool"
    done | sort -u
}

# Makes the build's Wine prefix the one of every Windows program started from here on. scripts/
# wine-run keeps one Wine server for it, which outlives each program and ends by itself
# (ORDALIS_WINESERVER_SECONDS after the last one, default 120); no script stops it: other
# commands and tests may be using it.
ordalis_export_wine_prefix() {
    export WINEPREFIX=$build/wineprefix
}

# Brings the list of the folder's tests up to date under the build's lock. ctest learns a test
# program's cases by running it the first time after it is built, and writes them into a file
# beside it, which another test run starting at that moment could read half written; afterwards
# every run only reads the file, so test runs of one folder need no turns.
ordalis_list_tests() {
    (
        flock 9
        ctest --preset "$preset" -N >/dev/null 9>&-
    ) 9>"$build.lock"
}

# What a run of the suite needs first (scripts/test.sh, scripts/stress-tests.sh): the build, its
# Wine prefix and the list of its tests.
ordalis_ready_to_test() {
    cd "$root" && ordalis_build && ordalis_export_wine_prefix && ordalis_list_tests
}

# The module's folders, one a line, bottom layer first (cmake/module_folders.txt).
ordalis_module_folders() {
    sed -n 's/^\([a-z][^[:space:]]*\)$/\1/p' "$root/cmake/module_folders.txt"
}
