#!/usr/bin/env bash
# Builds and runs the benchmark under Wine through the real Ordalis.xnt in the host simulator,
# prints its Markdown report and writes results.md, results.csv and scaling.png (gnuplot) into
# build/wine/bench-results. Exits non-zero when a goal is missed. ORDALIS_BENCH_ROUNDS and
# ORDALIS_BENCH_ONLY go to the benchmark (bench/bench.cpp). Then the main job on large files
# (file_results.md and .csv), the main job through its front end beside the direct way
# (front_end_results.md and .csv, ORDALIS_BENCH_ROUNDS rounds), and the main job's whole process
# beside GNU sort -V on the same files, in turn (main_job_results.md, the median of
# ORDALIS_BENCH_JOB_ROUNDS runs, default 3), with this folder's Wine server running; short inputs
# take five times the rounds; and the whole process's peak memory with the module and with
# the sort's first method on those files (peak_memory_results.md). ORDALIS_BENCH_SKIP_JOBS=1 leaves
# the last four out.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ORDALIS_EXTRA_PACKAGES="gnuplot-nox" ordalis_build --target ordalis_bench ordalis_file_bench \
    ordalis_frontend >/dev/null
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
if [ "${ORDALIS_BENCH_SKIP_JOBS:-}" = 1 ]; then
    echo "bench: wrote $results/results.md, results.csv and scaling.png"
    exit $status
fi
# The main job on files of 1, 10 and 100 MB: time and peak memory of the whole process.
"$root/scripts/wine-run" "$build/bin/ordalis_file_bench.exe" "$results" || status=$?

# The main job as a person starts it, on 300 paragraphs and on 100 MB: straight through wine-run
# (the simulator reads and writes the files under Wine) and through the native front end (which
# reads and writes them and hands the text over pipes), in interleaved rounds of the same run.
# Goals: the front end within 10% of the direct time on 300 paragraphs and 20% on 100 MB.
"$root/scripts/wine-run" "$build/bin/ordalis_file_bench.exe" "$results" --front-end-inputs
rounds=${ORDALIS_BENCH_ROUNDS:-5}
# Inputs that take a second or less, where one busy moment moves a median of a few rounds, take
# this many times the rounds, as the sort's short cases do.
short_round_factor=5
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
elapsed_ms() { # runs the command, prints its wall time in milliseconds
    local before after
    before=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "bench: failed: $*" >&2; return 1; }
    after=$(date +%s%N)
    echo $(((after - before) / 1000000))
}
table="| file | direct (wine-run hostsim.exe) | front end (ordalis-run) | front end / direct | goal |
|---|---:|---:|---:|---:|"
csv="file,direct_ms,front_end_ms,ratio,goal"
for file in 300:1.10 100mb:1.20; do
    name=${file%%:*} goal=${file##*:}
    input=$results/front_end_$name.txt
    direct=() front=()
    case_rounds=$([ "$name" = 300 ] && echo $((rounds * short_round_factor)) || echo "$rounds")
    for round in $(seq "$case_rounds"); do
        direct+=("$(elapsed_ms "$root/scripts/wine-run" "$build/bin/hostsim.exe" --module \
            "$build/bin/Ordalis.xnt" "$input" -o "$results/front_end_direct.out")") || status=1
        front+=("$(elapsed_ms "$build/native/bin/ordalis-run" "$input" -o \
            "$results/front_end_native.out")") || status=1
    done
    cmp -s "$results/front_end_direct.out" "$results/front_end_native.out" ||
        { echo "bench: the two ways sorted $name differently" >&2; status=1; }
    d=$(printf '%s\n' "${direct[@]}" | median) f=$(printf '%s\n' "${front[@]}" | median)
    ratio=$(awk -v f="$f" -v d="$d" 'BEGIN { printf "%.3f", f / d }')
    label=$([ "$name" = 300 ] && echo "300 paragraphs" || echo "100 MB")
    table+=$'\n'"| $label | $d ms [$(printf '%s\n' "${direct[@]}" | sort -n | sed -n '1p;$p' | paste -sd-)] | $f ms [$(printf '%s\n' "${front[@]}" | sort -n | sed -n '1p;$p' | paste -sd-)] | $ratio | $goal |"
    csv+=$'\n'"$name,$d,$f,$ratio,$goal"
    awk -v r="$ratio" -v g="$goal" 'BEGIN { exit !(r <= g) }' ||
        { echo "bench: the front end missed its goal on $label: $ratio > $goal" >&2; status=1; }
done
rm -f "$results"/front_end_*.txt "$results"/front_end_*.out
printf '%s\n' "$table" | tee "$results/front_end_results.md"
printf '%s\n' "$csv" >"$results/front_end_results.csv"

# The whole main job, as a person runs it (the front end and the simulator program), beside GNU
# sort -V on the same file. Goals: at most
# sort -V's time on every file of 10 MB and more, at most three times it at 30000 random
# paragraphs, and at most 0.12 s at 300 paragraphs.
texts=$results/texts
mkdir -p "$texts"
# Wine's drive Z: is the root of the file system.
"$root/scripts/wine-run" "$build/bin/ordalis_file_bench.exe" "Z:${texts//\//\\}" --job-texts
# The whole process's peak memory, the simulator program with the module and with the first method.
names=()
for file in "$texts"/*.txt; do names+=("$(basename "$file" .txt)"); done
"$root/scripts/wine-run" "$build/bin/ordalis_file_bench.exe" "Z:${texts//\//\\}" --peak-memory \
    "${names[@]}" || status=$?
[ ! -f "$texts/peak_memory_results.md" ] || mv "$texts/peak_memory_results.md" "$results/"
job_rounds=${ORDALIS_BENCH_JOB_ROUNDS:-3}
seconds_median() { median | awk '{ printf "%.3f\n", $1 / 1000 }'; } # of times in milliseconds
jobs_md=$results/main_job_results.md
{
    echo "| file | MB | main job | sort -V | main job / sort -V | goal |"
    echo "|---|---:|---:|---:|---:|---|"
} >"$jobs_md"
jobs_missed=""
for file in "$texts"/*.txt; do
    name=$(basename "$file" .txt)
    megabytes=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1048576 }')
    # The two in turn, so that both meet the machine as it is; files under 10 MB are short inputs.
    file_rounds=$(awk -v m="$megabytes" -v r="$job_rounds" -v f="$short_round_factor" \
        'BEGIN { print (m < 10 ? r * f : r) }')
    job_times=() gnu_times=()
    for _ in $(seq "$file_rounds"); do
        job_times+=("$(elapsed_ms "$build/native/bin/ordalis-run" -o "$texts/$name.sorted" "$file")") ||
            status=1
        gnu_times+=("$(elapsed_ms sort -V -o "$texts/$name.gnu" "$file")") || status=1
    done
    job=$(printf '%s\n' "${job_times[@]}" | seconds_median)
    gnu=$(printf '%s\n' "${gnu_times[@]}" | seconds_median)
    ratio=$(awk -v a="$job" -v b="$gnu" 'BEGIN { printf "%.2f", a / b }')
    goal=""
    verdict=met
    case $name in
    random_300) goal="at most 0.12 s"; awk -v a="$job" 'BEGIN { exit !(a <= 0.12) }' || verdict=missed ;;
    random_30000) goal="at most 3× sort -V"; awk -v r="$ratio" 'BEGIN { exit !(r <= 3) }' || verdict=missed ;;
    *) if awk -v m="$megabytes" 'BEGIN { exit !(m >= 10) }'; then
           goal="at most 1× sort -V"; awk -v r="$ratio" 'BEGIN { exit !(r <= 1) }' || verdict=missed
       fi ;;
    esac
    [ -z "$goal" ] || goal="$goal: $verdict"
    [ "$verdict" = met ] || jobs_missed+="- $name: main job $job s, sort -V $gnu s ($goal)"$'\n'
    echo "| $name | $megabytes | $job s | $gnu s | $ratio× | $goal |" >>"$jobs_md"
    rm -f "$texts/$name.sorted" "$texts/$name.gnu"
done
if [ -n "$jobs_missed" ]; then
    printf '\nGoals missed:\n%s' "$jobs_missed" >>"$jobs_md"
    status=1
else
    printf '\nAll goals met.\n' >>"$jobs_md"
fi
cat "$jobs_md"
rm -rf "$texts"
echo "bench: wrote $results/results.md, results.csv, scaling.png, file_results.md, file_results.csv,"
echo "       front_end_results.md, front_end_results.csv and main_job_results.md"
exit $status
