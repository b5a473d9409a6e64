#!/usr/bin/env bash
# The main job: sorts a text file through the built Ordalis.xnt in the host simulator. Builds
# what is missing or out of date first, then runs the native front end (frontend/), which reads
# and writes the user's files itself and hands the text to the simulator under Wine over pipes,
# with the arguments given (run.sh --help). Works from any folder; file names are taken exactly
# as the calling shell gives them.
set -euo pipefail
case $0 in */*) source "${0%/*}/common.sh" ;; *) source ./common.sh ;; esac
needs=("$build/native/bin/ordalis-run" "$build/bin/hostsim.exe" "$build/bin/Ordalis.xnt")
if ! ordalis_built "$build/.ordalis-built-ordalis_frontend" "${needs[@]}" 2>/dev/null &&
    ! log=$(ordalis_build_for_run ordalis_frontend "${needs[@]}" 2>&1); then
    printf '%s\n' "$log" >&2
    echo "run.sh: the build failed" >&2
    exit 1
fi
ordalis_export_wine_prefix
exec -a "${0##*/}" "$build/native/bin/ordalis-run" "$@"
