#!/usr/bin/env bash
# Builds and runs the benchmark under Wine through the real Ordalis.xnt in the host simulator,
# beside the first method and the module of the baseline commit (built once into
# build/wine/baseline-COMMIT), prints its Markdown report and writes results.md, results.csv and
# scaling.png (gnuplot) into build/wine/bench-results. Exits non-zero when a goal is missed. ORDALIS_BENCH_ROUNDS and
# ORDALIS_BENCH_ONLY go to the benchmark (bench/bench.cpp). Then the main job on large files
# (file_results.md and .csv), the main job through its front end beside the direct way
# (front_end_results.md and .csv, ORDALIS_BENCH_ROUNDS rounds), scripts/run.sh beside the front
# end alone on 300 paragraphs (run_script_results.md and .csv, in interleaved rounds), and the main
# job's whole process beside GNU sort -V on the same files, in turn (main_job_results.md and
# .csv, the median of ORDALIS_BENCH_JOB_ROUNDS runs, default 3), with this folder's Wine server
# running; short inputs take five times the rounds; the whole process's peak memory with the
# module and with the sort's first method on those files (peak_memory_results.md); and --trace
# and the text with the module now and the baseline's on those under 10 MB (trace_results.md).
# ORDALIS_BENCH_SKIP_JOBS=1 leaves the last five out.
# Every run writes report.md, all of it in one file with the machine's state, into the same
# folder; a whole run (neither ORDALIS_BENCH_ONLY nor ORDALIS_BENCH_SKIP_JOBS) writes it to
# bench/results.md too, and prints its summary, the lines the README quotes.
set -euo pipefail
source "$(dirname "$0")/common.sh"
ORDALIS_EXTRA_PACKAGES="gnuplot-nox" ordalis_build --target ordalis_bench ordalis_file_bench \
    ordalis_idle ordalis_frontend >/dev/null
ordalis_export_wine_prefix
# The baseline of the goals: the module of the commit bench/case_run.h names, built once from that
# commit's sources in a folder of its own (kept for later runs) and run beside the module now.
baseline_commit=$(sed -n 's/.*baseline_commit = "\([0-9a-f]*\)".*/\1/p' "$root/bench/case_run.h")
baseline=$build/baseline-$baseline_commit
if [ ! -f "$baseline/Ordalis.xnt" ] || [ ! -f "$baseline/Ordalis_skip.xnt" ]; then
    echo "bench: building the module of $baseline_commit for the baseline" >&2
    rm -rf "$baseline.tmp"
    mkdir -p "$baseline.tmp/source"
    git -C "$root" archive "$baseline_commit" | tar -x -C "$baseline.tmp/source"
    (cd "$baseline.tmp/source" && cmake --preset "$preset" >/dev/null &&
        cmake --build "build/$preset" --target Ordalis Ordalis_skip >/dev/null)
    mkdir -p "$baseline"
    cp "$baseline.tmp/source/build/$preset/bin/Ordalis.xnt" \
        "$baseline.tmp/source/build/$preset/bin/Ordalis_skip.xnt" "$baseline/"
    rm -rf "$baseline.tmp"
fi
# Wine's drive Z: is the root of the file system.
export ORDALIS_BENCH_BASELINE="Z:${baseline//\//\\}"
results=$build/bench-results
mkdir -p "$results"
rm -f "$results"/*.md "$results"/*.csv
status=0
# The machine as the run meets it: other builds and tests share it.
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
started=$(date -u '+%Y-%m-%d %H:%M UTC')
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
     "" using 3:5 with linespoints title "module, baseline", \
     "" using 3:6 with linespoints title "module, now", \
     "" using 3:10 with linespoints title "module now: ordering", \
     "" using 3:11 with linespoints title "module now: moves", \
     "" using 3:12 with linespoints title "inside host operations"
PLOT
fi
# The report of the whole run, from the files the run wrote, with the machine's state; a whole
# run's is bench/results.md, and its summary the lines that the README quotes.
write_report() {
    local report=$results/report.md
    local whole=$([ -z "${ORDALIS_BENCH_ONLY:-}" ] && [ "${ORDALIS_BENCH_SKIP_JOBS:-}" != 1 ] &&
        echo yes || echo no)
    summary >"$results/summary.md"
    {
        echo "# Benchmark figures"
        echo
        echo "Written by \`scripts/bench.sh\` from one run that started $started: $(machine)."
        echo "The load average (1, 5 and 15 minutes) was $load_at_start at the start and" \
            "$(cut -d' ' -f1-3 /proc/loadavg) at the end. \`bench/notes.md\` tells how the figures" \
            "move between runs on this machine and what the fixed costs are."
        echo
        echo "## Summary"
        echo
        cat "$results/summary.md"
        section "The sort, beside the first method" results.md </dev/null
        section "Large files" file_results.md <<'TEXT'
The main job's simulator program, started as its own process, sorts seeded files of 1, 10 and
100 MB of paragraphs of about 1000 characters (`bench/file_bench.cpp`); the figures are the
phases that `--stats` reports and the process's peak memory.
TEXT
        section "The whole process's peak memory, beside the first method" peak_memory_results.md <<'TEXT'
The simulator program on the main job's texts with `Ordalis.xnt` and with `Ordalis_first.xnt`:
the peak working set of the whole process (goal: the module's at most the first method's, within
1 MB, the spread of one Wine process's peak between two runs).
TEXT
        section "The main job through the front end, beside the direct way" front_end_results.md <<TEXT
Medians of $((rounds * short_round_factor)) rounds on 300 paragraphs and $rounds on 100 MB, with
the lowest and highest in brackets, in interleaved rounds of the same run (goals: the front end
within 10% and 20%).
TEXT
        section "The host calls beside the baseline's" trace_results.md <<TEXT
The simulator program with \`--trace\` on each text of the main job under 10 MB, with the module
now and with the module of $baseline_commit: the record of host calls and the sorted text, compared
byte for byte.
TEXT
        section "scripts/run.sh beside ordalis-run" run_script_results.md <<TEXT
The main job as the README starts it, \`scripts/run.sh FILE -o OUT\` (the build's up-to-date
check, then the front end), beside \`ordalis-run FILE -o OUT\` alone, on 300 paragraphs, with this
folder's Wine server running: the medians of $run_script_runs interleaved rounds of one run each,
after $run_script_warmup rounds not counted, timed by the shell's clock (goal: at most 1.1 times
the front end alone).
TEXT
        section "The whole main job beside GNU sort -V" main_job_results.md <<TEXT
\`ordalis-run -o OUT FILE\` (the front end and the simulator program under Wine, with the Wine
server running) beside \`sort -V -o OUT FILE\` on the same files, and on 300 paragraphs beside a
program that does nothing but load USER32 and GDI32 (\`bench/idle_program.cpp\`), in turn, medians
of $((job_rounds * short_round_factor)) runs for files under 10 MB and of $job_rounds for the
others. The goals are written in \`bench/bench.cpp\`.
TEXT
    } >"$report"
    if [ "$whole" = yes ]; then
        cp "$report" "$root/bench/results.md"
        update_readme
        echo "bench: wrote bench/results.md; its summary, which the README quotes:"
        cat "$results/summary.md"
    else
        echo "bench: wrote $report (not bench/results.md: not a whole run)"
    fi
}
# The README's summary: the list after its line that names this script, in place of the last one.
update_readme() {
    local readme=$root/README.md
    awk -v summary="$results/summary.md" '
        state == 1 && /^$/ { state = 2; next }
        state == 2 && !/^$/ { next }
        state == 2 { state = 0 }
        { print }
        /^The summary of the run in `bench\/results.md`, as `scripts\/bench.sh` wrote it:$/ {
            print ""
            while ((getline line < summary) > 0) print line
            state = 1
        }
    ' "$readme" >"$readme.new" && mv "$readme.new" "$readme"
}
machine() {
    local debian wine gcc
    debian=$(cat /etc/debian_version 2>/dev/null || echo unknown)
    wine=$(wine --version 2>/dev/null || echo "wine unknown")
    gcc=$(i686-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || echo unknown)
    echo "Debian $debian, $wine, MinGW-w64 GCC $gcc, $(nproc) of the machine's $(getconf _NPROCESSORS_ONLN) processors"
}
# A section of the report: its heading, the text on standard input, and the run's file.
section() {
    local text
    text=$(cat)
    [ -f "$results/$2" ] || return 0
    printf '\n## %s\n\n' "$1"
    [ -z "$text" ] || printf '%s\n\n' "$text"
    cat "$results/$2"
}
# The lines that the README quotes, each from a CSV of this run.
summary() {
    echo "- The run of $started: $(machine)."
    [ ! -f "$results/module_summary.md" ] || cat "$results/module_summary.md"
    if [ -f "$results/main_job_results.csv" ]; then
        awk -F, '
            NR > 1 && $1 == "random_300" { printf "- The main job on 300 paragraphs: %.3f s (%s).\n", $3, $6 }
            NR > 1 && $1 == "random_30000" { printf "- The main job on 30000 random paragraphs: %.3f s, %.2f× GNU sort -V (%.3f s; %s).\n", $3, $5, $4, $6 }
            NR > 1 && $2 >= 10 { if (lo == "" || $5 < lo) lo = $5; if (hi == "" || $5 > hi) hi = $5 }
            END { if (lo != "") printf "- Files of 10 MB and more: %.2f× to %.2f× of GNU sort -V'"'"'s time.\n", lo, hi }
        ' "$results/main_job_results.csv"
    fi
    if [ -f "$results/run_script_results.csv" ]; then
        awk -F, 'NR == 2 { printf "- scripts/run.sh on 300 paragraphs: %.1f ms, %.3f× ordalis-run alone (%.1f ms; goal: at most 1.1×).\n", $2, $4, $3 }' \
            "$results/run_script_results.csv"
    fi
    if [ -f "$results/peak_memory_results.md" ]; then
        awk -F'|' 'NR > 2 && NF > 5 { gsub(/ /, "", $5); r = $5 + 0; if (r > hi) hi = r }
            END { if (hi > 0) printf "- The whole process'"'"'s peak memory: at most %.3f× the first method'"'"'s on every text measured.\n", hi }' \
            "$results/peak_memory_results.md"
    fi
    if [ -n "${jobs_missed:-}" ]; then
        echo "- The main job's goals missed:"
        sed 's/^- /  - /' <<<"${jobs_missed%$'\n'}"
    elif [ -f "$results/main_job_results.md" ]; then
        echo "- The main job's goals: all met."
    fi
}
# Figures of sections that do not run are left out of the report; the defaults say how many
# rounds the texts name.
rounds=${ORDALIS_BENCH_ROUNDS:-5}
# Inputs that take a second or less, where one busy moment moves a median of a few rounds, take
# this many times the rounds, as the sort's short cases do.
short_round_factor=5
job_rounds=${ORDALIS_BENCH_JOB_ROUNDS:-3}
run_script_runs=$((rounds * short_round_factor * 2))
run_script_warmup=3

if [ "${ORDALIS_BENCH_SKIP_JOBS:-}" = 1 ]; then
    write_report
    exit $status
fi
# The main job on files of 1, 10 and 100 MB: time and peak memory of the whole process.
"$root/scripts/wine-run" "$build/bin/ordalis_file_bench.exe" "$results" || status=$?

# The main job as a person starts it, on 300 paragraphs and on 100 MB: the simulator alone on
# pipes (cat FILE | wine-run hostsim.exe | cat >OUT, the way the front end feeds it) and the
# native front end (which reads and writes the files itself and hands the text over pipes), in
# interleaved rounds of the same run.
# Goals: the front end within 10% of the direct time on 300 paragraphs and 20% on 100 MB.
"$root/scripts/wine-run" "$build/bin/ordalis_file_bench.exe" "$results" --front-end-inputs
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Runs the command and prints its wall time, by the shell's own clock (no process of its own).
elapsed_us() {
    local before=${EPOCHREALTIME/[.,]/} after
    "$@" >/dev/null 2>&1 || { echo "bench: failed: $*" >&2; return 1; }
    after=${EPOCHREALTIME/[.,]/}
    echo $((after - before))
}
elapsed_ms() {
    local us
    us=$(elapsed_us "$@") || return
    echo $((us / 1000))
}
# direct_run IN OUT: the simulator alone, its text in and out over pipes.
direct_run() {
    cat "$1" | "$root/scripts/wine-run" "$build/bin/hostsim.exe" --module \
        "$build/bin/Ordalis.xnt" | cat >"$2"
}
table="| file | direct (hostsim.exe on pipes) | front end (ordalis-run) | front end / direct | goal |
|---|---:|---:|---:|---:|"
csv="file,direct_ms,front_end_ms,ratio,goal"
for file in 300:1.10 100mb:1.20; do
    name=${file%%:*} goal=${file##*:}
    input=$results/front_end_$name.txt
    direct=() front=()
    case_rounds=$([ "$name" = 300 ] && echo $((rounds * short_round_factor)) || echo "$rounds")
    for round in $(seq "$case_rounds"); do
        direct+=("$(elapsed_ms direct_run "$input" "$results/front_end_direct.out")") || status=1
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
printf '%s\n' "$table" | tee "$results/front_end_results.md"
printf '%s\n' "$csv" >"$results/front_end_results.csv"

# The main job as the README starts it, scripts/run.sh (the build's up-to-date check, then the
# front end), beside the front end alone, on 300 paragraphs: whole commands in interleaved rounds
# (one run of each a round, so that a busy moment falls on both alike), timed by the shell's own
# clock, which starts no process. Goal: at most 1.1 times the front end alone.
input=$results/front_end_300.txt
script_times=() alone_times=()
for round in $(seq $((run_script_warmup + run_script_runs))); do
    s_us=$(elapsed_us "$root/scripts/run.sh" "$input" -o "$results/run_script.out") || status=1
    a_us=$(elapsed_us "$build/native/bin/ordalis-run" "$input" -o "$results/front_end_native.out") ||
        status=1
    if [ "$round" -gt "$run_script_warmup" ]; then
        script_times+=("$s_us") alone_times+=("$a_us")
    fi
done
cmp -s "$results/run_script.out" "$results/front_end_native.out" ||
    { echo "bench: scripts/run.sh and ordalis-run sorted 300 paragraphs differently" >&2; status=1; }
in_ms() { awk '{ printf "%.1f\n", $1 / 1000 }'; }
script_ms=$(printf '%s\n' "${script_times[@]}" | median | in_ms)
alone_ms=$(printf '%s\n' "${alone_times[@]}" | median | in_ms)
range() { printf '%s\n' "$@" | sort -n | sed -n '1p;$p' | in_ms | paste -sd-; }
script_ratio=$(awk -v a="$script_ms" -v b="$alone_ms" 'BEGIN { printf "%.3f", a / b }')
script_verdict=met
awk -v r="$script_ratio" 'BEGIN { exit !(r <= 1.10) }' || {
    script_verdict=missed
    echo "bench: scripts/run.sh missed its goal on 300 paragraphs: $script_ratio > 1.10" >&2
    status=1
}
{
    echo "| file | scripts/run.sh | ordalis-run alone | run.sh / ordalis-run | goal |"
    echo "|---|---:|---:|---:|---|"
    echo "| 300 paragraphs | $script_ms ms [$(range "${script_times[@]}")] | $alone_ms ms [$(range "${alone_times[@]}")] | $script_ratio | at most 1.10: $script_verdict |"
} | tee "$results/run_script_results.md"
printf 'file,run_script_ms,front_end_ms,ratio,goal\n300,%s,%s,%s,1.10\n' "$script_ms" "$alone_ms" \
    "$script_ratio" >"$results/run_script_results.csv"
rm -f "$results"/front_end_*.txt "$results"/*.out

# The whole main job, as a person runs it (the front end and the simulator program), beside GNU
# sort -V on the same file, and on 300 paragraphs beside a program that does nothing but load
# USER32 and GDI32 under the same Wine server. The goals are the benchmark's, written in
# bench/bench.cpp: FILE AGAINST RATIO, a line each, "large" for every file of 10 MB and more.
declare -A goal_against goal_ratio
while read -r goal_file against limit; do
    goal_against[$goal_file]=$against goal_ratio[$goal_file]=$limit
done < <("$root/scripts/wine-run" "$build/bin/ordalis_bench.exe" --main-job-goals | tr -d '\r')
texts=$results/texts
mkdir -p "$texts"
# Wine's drive Z: is the root of the file system.
"$root/scripts/wine-run" "$build/bin/ordalis_file_bench.exe" "Z:${texts//\//\\}" --job-texts
# Every host call and the text of the module now against the baseline's, on every text under
# 10 MB: byte for byte the same --trace and output.
trace_md=$results/trace_results.md
{
    echo "| file | host calls | --trace and text against $baseline_commit's |"
    echo "|---|---:|---|"
} >"$trace_md"
for file in "$texts"/*.txt; do
    [ "$(stat -c %s "$file")" -lt 10485760 ] || continue
    name=$(basename "$file" .txt)
    for side in now baseline; do
        module=$([ "$side" = now ] && echo "$build/bin/Ordalis.xnt" || echo "$baseline/Ordalis.xnt")
        "$root/scripts/wine-run" "$build/bin/hostsim.exe" --module "$module" --trace <"$file" \
            >"$texts/$name.$side.out" 2>"$texts/$name.$side.trace" || status=1
    done
    same=same
    cmp -s "$texts/$name.now.trace" "$texts/$name.baseline.trace" &&
        cmp -s "$texts/$name.now.out" "$texts/$name.baseline.out" || { same=DIFFER; status=1; }
    echo "| $name | $(wc -l <"$texts/$name.now.trace") | $same |" >>"$trace_md"
    rm -f "$texts/$name".*.out "$texts/$name".*.trace
done
cat "$trace_md"
# The whole process's peak memory, the simulator program with the module and with the first method.
names=()
for file in "$texts"/*.txt; do names+=("$(basename "$file" .txt)"); done
"$root/scripts/wine-run" "$build/bin/ordalis_file_bench.exe" "Z:${texts//\//\\}" --peak-memory \
    "${names[@]}" || status=$?
[ ! -f "$texts/peak_memory_results.md" ] || mv "$texts/peak_memory_results.md" "$results/"
seconds_median() { median | awk '{ printf "%.3f\n", $1 / 1000 }'; } # of times in milliseconds
jobs_md=$results/main_job_results.md
echo "file,megabytes,main_job_s,sort_v_s,ratio,goal,idle_s" >"$results/main_job_results.csv"
{
    echo "| file | MB | main job | sort -V | main job / sort -V | idle program | goal |"
    echo "|---|---:|---:|---:|---:|---:|---|"
} >"$jobs_md"
jobs_missed=""
for file in "$texts"/*.txt; do
    name=$(basename "$file" .txt)
    megabytes=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1048576 }')
    goal_key=$name
    [ -n "${goal_against[$goal_key]:-}" ] ||
        ! awk -v m="$megabytes" 'BEGIN { exit !(m >= 10) }' || goal_key=large
    against=${goal_against[$goal_key]:-} limit=${goal_ratio[$goal_key]:-}
    # In turn, so that all meet the machine as it is; files under 10 MB are short inputs.
    file_rounds=$(awk -v m="$megabytes" -v r="$job_rounds" -v f="$short_round_factor" \
        'BEGIN { print (m < 10 ? r * f : r) }')
    job_times=() gnu_times=() idle_times=()
    for _ in $(seq "$file_rounds"); do
        job_times+=("$(elapsed_ms "$build/native/bin/ordalis-run" -o "$texts/$name.sorted" "$file")") ||
            status=1
        gnu_times+=("$(elapsed_ms sort -V -o "$texts/$name.gnu" "$file")") || status=1
        [ "$against" != idle ] ||
            idle_times+=("$(elapsed_ms "$root/scripts/wine-run" "$build/bin/ordalis_idle.exe")") ||
            status=1
    done
    job=$(printf '%s\n' "${job_times[@]}" | seconds_median)
    gnu=$(printf '%s\n' "${gnu_times[@]}" | seconds_median)
    ratio=$(awk -v a="$job" -v b="$gnu" 'BEGIN { printf "%.2f", a / b }')
    idle="" goal="" verdict=met
    if [ "$against" = idle ]; then
        idle=$(printf '%s\n' "${idle_times[@]}" | seconds_median)
        of=$(awk -v a="$job" -v b="$idle" 'BEGIN { printf "%.2f", a / b }')
        goal="at most ${limit}× the idle program (${of}×)"
        awk -v r="$of" -v g="$limit" 'BEGIN { exit !(r <= g) }' || verdict=missed
    elif [ "$against" = sort_v ]; then
        goal="at most ${limit}× sort -V"
        awk -v r="$ratio" -v g="$limit" 'BEGIN { exit !(r <= g) }' || verdict=missed
    fi
    [ -z "$goal" ] || goal="$goal: $verdict"
    [ "$verdict" = met ] || jobs_missed+="- $name: main job $job s, sort -V $gnu s ($goal)"$'\n'
    echo "| $name | $megabytes | $job s | $gnu s | $ratio× | ${idle:+$idle s} | $goal |" >>"$jobs_md"
    echo "$name,$megabytes,$job,$gnu,$ratio,$goal,$idle" >>"$results/main_job_results.csv"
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
write_report
exit $status
