#!/usr/bin/env bash
# Installs what building and testing Ordalis needs on Debian 12 or 13, when it is missing: CMake,
# Ninja, the machine's own C++ compiler, strace and chattr, the ACL and extended-attribute
# libraries and tools, MinGW-w64 for i686 (posix threads), 32-bit Wine, GoogleTest's sources and
# glibc's locale sources, and the packages named in ORDALIS_EXTRA_PACKAGES. As root it installs;
# otherwise it prints the command to run.
set -euo pipefail

packages=()
need() { # need PACKAGE TEST...
    local package=$1
    shift
    "$@" >/dev/null 2>&1 || packages+=("$package")
}
have_package() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }

need cmake command -v cmake
need g++ command -v g++ # the main job's native front end
need strace command -v strace # a main-job test watches the front end's calls
need e2fsprogs command -v chattr # a main-job test makes a folder immutable
need libacl1-dev test -f /usr/include/acl/libacl.h # the front end keeps a replaced file's ACL
need libattr1-dev test -f /usr/include/attr/libattr.h # and its extended attributes
need acl command -v getfacl # main-job tests set and read ACLs
need attr command -v getfattr # and extended attributes
need ninja-build command -v ninja
need g++-mingw-w64-i686-posix command -v i686-w64-mingw32-g++-posix
need gcc-mingw-w64-i686-posix command -v i686-w64-mingw32-gcc-posix
need binutils-mingw-w64-i686 command -v i686-w64-mingw32-windres # and objdump, for a test
need wine command -v wine
need wine32:i386 have_package wine32:i386
need googletest test -f /usr/src/googletest/CMakeLists.txt
need libgtest-dev test -f /usr/include/gtest/gtest.h # the front end's native unit tests
need locales test -f /usr/share/i18n/locales/sv_SE # sources of the locales a test compiles
# More Debian packages that a command needs (the Clang build, the analysis, the fuzzing, the
# benchmark's plot), space-separated.
for extra in ${ORDALIS_EXTRA_PACKAGES:-}; do
    need "$extra" have_package "$extra"
done

[ ${#packages[@]} -eq 0 ] && exit 0

install="dpkg --add-architecture i386 && apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${packages[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "Ordalis needs packages that are not installed. Run as root:" >&2
    echo "  $install" >&2
    exit 1
fi
echo "setup: installing ${packages[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
"$(dirname "$0")/apt-install" "${packages[@]}"
