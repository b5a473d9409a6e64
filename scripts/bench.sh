#!/usr/bin/env bash
# Builds and runs the benchmark under Wine through the real Ordalis.xnt in the host simulator,
# prints its Markdown report and writes results.md, results.csv and scaling.png (gnuplot) into
# build/wine/bench-results. Exits non-zero when a goal is missed. ORDALIS_BENCH_ROUNDS and
# ORDALIS_BENCH_ONLY go to the benchmark (bench/bench.cpp). Then the main job on large files
# (file_results.md and .csv).
set -euo pipefail
source "$(dirname "$0")/common.sh"
ORDALIS_EXTRA_PACKAGES="gnuplot-nox" ordalis_build --target ordalis_bench ordalis_file_bench >/dev/null
ordalis_wineserver
results=$build/bench-results
mkdir -p "$results"
status=0
"$root/scripts/wine-run" "$build/bin/ordalis_bench.exe" "$results" || status=$?

# Time against paragraphs for the random shape, log-log: the first method and now, by phase.
grep '^random,0,' "$results/results.csv" > "$results/random.csv" || true
if [ -s "$results/random.csv" ]; then
    gnuplot <<PLOT
set terminal pngcairo size 800,560
set output "$results/scaling.png"
set datafile separator ","
set logscale xy
set title "Ordalis sort of random paragraphs under Wine (medians)"
set xlabel "paragraphs"
set ylabel "milliseconds"
set key top left
set grid
plot "$results/random.csv" using 3:4 with linespoints title "module, first method", \
     "" using 3:5 with linespoints title "module, now", \
     "" using 3:8 with linespoints title "module now: ordering", \
     "" using 3:9 with linespoints title "module now: moves", \
     "" using 3:10 with linespoints title "inside host operations"
PLOT
fi
# The main job on files of 1, 10 and 100 MB: time and peak memory of the whole process.
"$root/scripts/wine-run" "$build/bin/ordalis_file_bench.exe" "$results" || status=$?
echo "bench: wrote $results/results.md, results.csv, scaling.png, file_results.md and file_results.csv"
exit $status
