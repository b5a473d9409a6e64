#!/usr/bin/env bash
# Makes the release package: builds Ordalis.xnt, runs every test on it (scripts/test.sh), then
# installs the tested file with its texts and zips them as
# build/wine/package/Ordalis-<version>-win32.zip, with Ordalis-<version>-win32.zip.sha256 beside it.
# ORDALIS_COMPILER=clang packages the Clang build instead (into build/wine-clang/package).
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$root/scripts/test.sh"
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
rm -rf "$build/package/_CPack_Packages"
echo "package: $(ls "$build"/package/Ordalis-*-win32.zip)"
cat "$build"/package/Ordalis-*-win32.zip.sha256
