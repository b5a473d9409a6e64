# Shared by the project's commands: set-up, the cross build and the Wine server. Any number of
# these commands may run at once, from any folder: builds of one folder take turns, and the Wine
# server is shared and never stopped here.
# ORDALIS_COMPILER chooses the compiler: gcc (MinGW-w64 GCC, the default) or clang (Clang and LLD
# over the same MinGW-w64 files); each has its preset and its build folder. ORDALIS_BUILD_DIR
# names a build folder already configured instead (a test of the main job gives its own).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case ${ORDALIS_COMPILER:-gcc} in
gcc) preset=wine compiler_packages= ;;
clang) preset=wine-clang compiler_packages="clang lld llvm" ;;
*) echo "ORDALIS_COMPILER is gcc or clang, not '$ORDALIS_COMPILER'" >&2 && exit 2 ;;
esac
build=${ORDALIS_BUILD_DIR:-$root/build/$preset}

# Builds (arguments go to cmake --build). One build of a folder at a time, through a lock beside
# it, which only this shell holds (9>&-: nothing it starts may keep it); a build folder already
# configured costs one up-to-date check instead of the set-up and a configure round (the build
# itself configures again when a CMake file has changed).
ordalis_build() {
    mkdir -p "$(dirname "$build")"
    (
        flock 9
        packages="${ORDALIS_EXTRA_PACKAGES:-} $compiler_packages"
        if [ ! -f "$build/build.ninja" ] || [ -n "${packages// /}" ]; then
            ORDALIS_EXTRA_PACKAGES=$packages "$root/scripts/setup.sh" 9>&- || exit
        fi
        if [ ! -f "$build/build.ninja" ]; then
            (cd "$root" && cmake --preset "$preset" >/dev/null) 9>&- || exit
        fi
        cmake --build "$build" "$@" 9>&-
    ) 9>"$build.lock"
}

# The Wine prefix of the build. scripts/wine-run keeps one Wine server for it, which outlives each
# program and ends by itself (ORDALIS_WINESERVER_SECONDS after the last one, default 120); no
# script stops it: other commands and tests may be using it.
ordalis_wineserver() {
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
