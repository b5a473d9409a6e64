# Shared by the project's commands: set-up, the cross build and the Wine server. Any number of
# these commands may run at once, from any folder: builds take turns, and the Wine server is
# shared and never stopped here.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ORDALIS_BUILD_DIR:-$root/build/wine}

# Builds (arguments go to cmake --build). One build at a time, through a lock in the build
# folder; a build folder already configured costs one up-to-date check instead of the set-up
# and a configure round (the build itself configures again when a CMake file has changed).
ordalis_build() {
    mkdir -p "$root/build"
    (
        flock 9
        if [ ! -f "$build/build.ninja" ] || [ -n "${ORDALIS_EXTRA_PACKAGES:-}" ]; then
            "$root/scripts/setup.sh"
        fi
        if [ ! -f "$build/build.ninja" ]; then
            (cd "$root" && cmake --preset wine >/dev/null)
        fi
        cmake --build "$build" "$@"
    ) 9>"$root/build/.build.lock"
}

# A Wine server for the build's prefix that stays ORDALIS_WINESERVER_SECONDS (default 120) after
# its last program ends, so that each program start costs ~0.05 s instead of ~0.5 s. It is never
# stopped: other commands and tests may be using it, and it ends by itself.
ordalis_wineserver() {
    export WINEPREFIX=$build/wineprefix
    mkdir -p "$WINEPREFIX"
    # Starts a server unless one is running for the prefix; that one is then left as it is.
    wineserver -p"${ORDALIS_WINESERVER_SECONDS:-120}" >/dev/null 2>&1 || true
}

# Runs a command (a test run) while no other test run of this build folder runs: the tests write
# files of their own beside the test programs, which two runs at once would share. The later run
# waits, then gives its full result.
ordalis_one_test_run() {
    mkdir -p "$build"
    flock "$build/.test-run.lock" "$@"
}
