#!/usr/bin/env bash
# The main job: sorts a text file through the built Ordalis.xnt in the host simulator. Builds
# what is missing or out of date first, then runs the simulator with the arguments given
# (hostsim --help). Works from any folder; file names are taken as the calling shell gives them.
set -euo pipefail
source "$(dirname "$0")/common.sh"
if ! log=$(ordalis_build --target hostsim_program Ordalis 2>&1); then
    printf '%s\n' "$log" >&2
    echo "run.sh: the build failed" >&2
    exit 1
fi
ordalis_wineserver
exec "$root/scripts/wine-run" "$build/bin/hostsim.exe" --module "$build/bin/Ordalis.xnt" "$@"
