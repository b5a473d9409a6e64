#!/usr/bin/env bash
# Builds and runs the benchmark under Wine through the real Ordalis.xnt in the host simulator,
# prints its Markdown table and writes results.md, results.csv and scaling.png (gnuplot) into
# build/wine/bench-results; then the main job on large files (file_results.md and .csv).
set -euo pipefail
source "$(dirname "$0")/common.sh"
ORDALIS_EXTRA_PACKAGES="gnuplot-nox" ordalis_build --target ordalis_bench ordalis_file_bench >/dev/null
ordalis_wineserver
results=$build/bench-results
mkdir -p "$results"
"$root/scripts/wine-run" "$build/bin/ordalis_bench.exe" "$results"

# Time against paragraphs for the random shape, log-log, one line per phase.
grep '^random,' "$results/results.csv" > "$results/random.csv"
gnuplot <<PLOT
set terminal pngcairo size 800,560
set output "$results/scaling.png"
set datafile separator ","
set logscale xy
set title "Ordalis sort of random paragraphs under Wine"
set xlabel "paragraphs"
set ylabel "milliseconds"
set key top left
set grid
plot "$results/random.csv" using 2:3 with linespoints title "whole command", \
     "" using 2:5 with linespoints title "module: ordering", \
     "" using 2:6 with linespoints title "module: moves", \
     "" using 2:7 with linespoints title "inside host operations"
PLOT
# The main job on files of 1, 10 and 100 MB: time and peak memory of the whole process.
"$root/scripts/wine-run" "$build/bin/ordalis_file_bench.exe" "$results"
echo "bench: wrote $results/results.md, results.csv, scaling.png, file_results.md and file_results.csv"
