# Shared by the project's commands: set-up, the cross build, and one wineserver for the whole run.
# ORDALIS_COMPILER chooses the compiler: gcc (MinGW-w64 GCC, the default) or clang (Clang and LLD
# over the same MinGW-w64 files); each has its preset and its build folder.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case ${ORDALIS_COMPILER:-gcc} in
gcc) preset=wine compiler_packages= ;;
clang) preset=wine-clang compiler_packages="clang lld llvm" ;;
*) echo "ORDALIS_COMPILER is gcc or clang, not '$ORDALIS_COMPILER'" >&2 && exit 2 ;;
esac
build=$root/build/$preset

ordalis_build() {
    ORDALIS_EXTRA_PACKAGES="${ORDALIS_EXTRA_PACKAGES:-} $compiler_packages" "$root/scripts/setup.sh"
    cmake --preset "$preset" -S "$root" >/dev/null
    cmake --build --preset "$preset" "$@"
}

# Starts a wineserver that stays for the run (each program start then costs ~0.04 s instead of
# ~0.5 s) and stops it when the calling script exits.
ordalis_wineserver() {
    export WINEPREFIX=$build/wineprefix
    "$root/scripts/wine-run" cmd /c exit
    wineserver -p 2>/dev/null || true # already running: keep that one
    trap 'wineserver -k 2>/dev/null || true' EXIT
}
