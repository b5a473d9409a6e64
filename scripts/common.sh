# Shared by the project's commands: set-up, the cross build, and one wineserver for the whole run.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/wine

ordalis_build() {
    "$root/scripts/setup.sh"
    cmake --preset wine -S "$root" >/dev/null
    cmake --build --preset wine "$@"
}

# Starts a wineserver that stays for the run (each program start then costs ~0.04 s instead of
# ~0.5 s) and stops it when the calling script exits.
ordalis_wineserver() {
    export WINEPREFIX=$build/wineprefix
    "$root/scripts/wine-run" cmd /c exit
    wineserver -p 2>/dev/null || true # already running: keep that one
    trap 'wineserver -k 2>/dev/null || true' EXIT
}
