#!/usr/bin/env bash
# Installs what is missing, builds Ordalis.xnt and the host simulator, and runs the simulator on the
# module. Extra arguments go to the simulator (hostsim --help).
set -euo pipefail
source "$(dirname "$0")/common.sh"
ordalis_build >/dev/null
ordalis_wineserver
"$root/scripts/wine-run" "$build/bin/hostsim.exe" --module "$build/bin/Ordalis.xnt" "$@"
