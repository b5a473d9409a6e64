// The benchmark of the whole sort: the real Ordalis.xnt in the simulated host against the sort's
// first method, on seeded paragraph-like text of 300, 3000 and 30000 paragraphs in several shapes,
// in interleaved rounds. Prints a Markdown report and writes it with a CSV into the folder given
// (default: the current one). ORDALIS_BENCH_ROUNDS sets the rounds (default 5; five times as many
// for 3000 paragraphs or fewer),
// ORDALIS_BENCH_ONLY=shape:paragraphs (":skip" after it for the skip codes) one case.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "case_run.h"
#include "model/op_timing.h"
#include "program/beside_program.h"
#include "text_generator.h"

namespace {

// What the sort must reach, each figure written here alone; the report says for each whether it
// did, in words made from these figures.
constexpr double module_ms_limit = 200; // random, 30000 paragraphs
// The moves' own bookkeeping, of the module's time, on random text of every size.
constexpr double bookkeeping_share_limit = 0.05;
constexpr double growth_slack = 1.5; // 3000 to 30000 random paragraphs, against n log n
constexpr double comparison_overhead_limit = 1.10;
// The simulated host's time at 30000 random paragraphs against the module's own: below it, so that
// the main job's time is mostly the module's.
constexpr double host_share_limit = 1.0;
// Module time against the first method's in the same run: at most this on every text of 3000
// paragraphs or more, and on random text at most what the whole-line keys gave.
constexpr double first_method_share_limit = 0.3;
struct share_goal {
    const char* shape;
    int paragraphs;
    double share;
};
constexpr share_goal whole_line_key_shares[] = {
    {"random", 300, 0.38}, {"random", 3000, 0.20}, {"random", 30000, 0.13}};
// Module time against the baseline commit's module in the same run: at most these, and no text
// slower than baseline_share_limit.
constexpr share_goal baseline_shares[] = {{"random", 30000, 0.75},
                                          {"numbers", 30000, 0.5},
                                          {"1000-character paragraphs", 30000, 0.7},
                                          {"5000-character paragraphs", 30000, 0.6},
                                          {"random", 3000, 0.85}};
constexpr double baseline_share_limit = 1.03;
// Module time against the floor on every text of floor_paragraphs or more.
constexpr double floor_share_limit = 2.0;
constexpr int floor_paragraphs = 3000;

// The main job's goals, judged by scripts/bench.sh, which reads them from `ordalis_bench
// --main-job-goals`: a file (or "large" for every file of 10 MB and more), what it is measured
// against, and the most its time may be of that.
struct main_job_goal {
    const char* file;
    const char* against; // "sort_v": GNU sort -V; "idle": a program that does nothing
    double ratio;
};
constexpr main_job_goal main_job_goals[] = {
    {"random_30000", "sort_v", 3.0}, {"large", "sort_v", 0.5}, {"random_300", "idle", 1.1}};

// One measured value over the rounds of a case: the middle round, and the two extremes that show
// how steady it was.
struct spread {
    double median, low, high;
};

// The median and the range of value(round) over the rounds; `value` is a function or a member.
template <typename F, typename Value>
spread spread_of(const std::vector<F>& rounds, Value value) {
    std::vector<double> v;
    for (const F& r : rounds)
        v.push_back(std::invoke(value, r));
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {0, 0, 0};
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

double identity(const double& v) {
    return v;
}
double host_ns_per_call(const bench::module_round& r) {
    return r.host_calls ? 1e6 * r.host / static_cast<double>(r.host_calls) : 0; // nanoseconds
}
// A part of the module's time, of the whole.
template <double bench::module_round::*part>
double share_of(const bench::module_round& r) {
    return r.module > 0 ? r.*part / r.module : 0;
}

// Works like printf into a std::string. Text beyond 1023 characters is cut off, which the long
// introduction in main has to stay below, and a std::string argument must be passed as c_str(),
// since the variable arguments are not checked or converted.
std::string format(const char* pattern, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Milliseconds with three significant digits or one decimal, whichever shows more.
std::string milliseconds(double v) {
    // 250.04 is shown as 250.0, where three digits would give 250; 12.345 is shown as 12.3 and
    // 0.01234 as 0.0123.
    return v >= 100 ? format("%.1f", v) : format("%.3g", v);
}

// Gives for example "12.3 [11.9–14.1]", the form the introduction to the report explains.
std::string shown(spread s) {
    return milliseconds(s.median) + " [" + milliseconds(s.low) + "–" + milliseconds(s.high) + "]";
}

// The skip cases carry the same shape as the plain ones, so only this addition tells the two apart
// in the report.
std::string name_of(const bench::case_result& r) {
    return r.shape + (r.skip ? ", skip codes" : "");
}

std::vector<bench::bench_case> cases() {
    std::vector<bench::bench_case> out;
    for (int size : {300, 3000, 30000}) {
        const std::vector<std::string> random_lines =
            bench::paragraphs(size, 1000u + static_cast<unsigned>(size));
        const std::vector<std::string> ordered = bench::sorted_by_first_method(random_lines);
        std::vector<std::string> equal;
        for (int i = 0; i < size; ++i)
            equal.push_back(random_lines[static_cast<std::size_t>(i % 7)]);
        out.push_back({"random", random_lines});
        out.push_back({"sorted", ordered});
        out.push_back({"reversed", {ordered.rbegin(), ordered.rend()}});
        out.push_back({"many equal", equal});
        if (size <= 3000)
            out.push_back({"random", random_lines, true});
    }
    // Hard for Shell's gaps: the smaller half on the even places, the larger on the odd ones.
    const std::vector<std::string> ordered =
        bench::sorted_by_first_method(bench::paragraphs(16384, 77));
    std::vector<std::string> hard(ordered.size());
    for (std::size_t i = 0; i < ordered.size() / 2; ++i) {
        hard[2 * i] = ordered[i];
        hard[2 * i + 1] = ordered[ordered.size() / 2 + i];
    }
    out.push_back({"interleaved halves", hard});
    // Where a key of every whole line cost most: lines all alike, lines that tie over a long first
    // run, and long paragraphs, whose comparisons stop in their first words.
    out.push_back({"identical lines", std::vector<std::string>(30000, bench::paragraphs(1, 5)[0])});
    // Every line begins with a number, so that every key begins with the same empty text run.
    out.push_back({"numbers", bench::number_lines(30000, 8)});
    out.push_back(
        {"500 common characters, then a number", bench::common_prefix_lines(30000, 500, 6)});
    for (const std::size_t length : {100, 1000, 5000})
        out.push_back({std::to_string(length) + "-character paragraphs",
                       bench::long_paragraphs(30000, length, 7 + static_cast<unsigned>(length))});
    return out;
}

// The short cases take a millisecond or a few, where one busy moment moves a median of five
// rounds by more than their goals leave: they take five times the rounds, at little cost.
constexpr std::size_t short_case_paragraphs = 3000;
constexpr int short_case_round_factor = 5;

// With the default of 5, a text of 300 or 3000 paragraphs gets 25 rounds and one of 16384 or 30000
// gets 5.
int rounds_of(const bench::bench_case& c, int rounds) {
    return c.lines.size() <= short_case_paragraphs ? short_case_round_factor * rounds : rounds;
}

// An unset and an empty variable both give the fallback. Text that is no number gives 0, which is
// why main raises the rounds to at least 1.
long setting(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// Every case's figures, worked out once for the columns and the goals.
struct figures {
    const bench::case_result& r;
    spread first, baseline, now, ordering, moves, host, command, moves_share, bookkeeping_share;
    // What every run of this sort must do, and its sum, medians against medians.
    spread platform_keys, shell_loop, text_pass, bookkeeping;
    double floor;

    explicit figures(const bench::case_result& result)
        : r(result), first(spread_of(r.first, &bench::module_round::module)),
          baseline(spread_of(r.baseline, &bench::module_round::module)),
          now(spread_of(r.now, &bench::module_round::module)),
          ordering(spread_of(r.now, &bench::module_round::ordering)),
          moves(spread_of(r.now, &bench::module_round::moves)),
          host(spread_of(r.now, &bench::module_round::host)),
          command(spread_of(r.now, &bench::module_round::command)),
          moves_share(spread_of(r.now, share_of<&bench::module_round::moves>)),
          bookkeeping_share(spread_of(r.now, share_of<&bench::module_round::bookkeeping>)),
          platform_keys(spread_of(r.platform_keys, identity)),
          shell_loop(spread_of(r.shell_loop, identity)),
          text_pass(spread_of(r.text_pass, identity)),
          bookkeeping(spread_of(r.now, &bench::module_round::bookkeeping)),
          floor(platform_keys.median + shell_loop.median + text_pass.median + bookkeeping.median) {}

    bool exact() const { return r.differing_answers == 0 && r.mismatches.empty(); }
    static double ratio(double a, double b) { return b > 0 ? a / b : 0; }
};

// The report's tables: the sort's times, its checks, and its distance to the platform's floor.
enum table : unsigned { times = 1, checks = 2, floors = 4, every_table = 7 };

std::string count(std::uint64_t n) {
    return std::to_string(n);
}
std::string fixed(double v, int decimals) {
    return format("%.*f", decimals, v);
}

// One column: its heading and value in the Markdown tables it is in, its heading and value in the
// CSV (none where the heading is null).
struct column {
    const char* heading;
    unsigned tables;
    const char* alignment;
    std::string (*shown)(const figures&);
    const char* csv_heading;
    std::string (*csv)(const figures&);
};

const column columns[] = {
    {"case", every_table, "---", [](const figures& f) { return name_of(f.r); }, "case",
     [](const figures& f) { return f.r.shape; }},
    {nullptr, 0, nullptr, nullptr, "skip",
     [](const figures& f) { return std::string(f.r.skip ? "1" : "0"); }},
    {"paragraphs", every_table,
     "---:", [](const figures& f) { return std::to_string(f.r.paragraphs); }, "paragraphs",
     [](const figures& f) { return std::to_string(f.r.paragraphs); }},
    {"first method: module ms", times, "---:", [](const figures& f) { return shown(f.first); },
     "first_module_ms", [](const figures& f) { return fixed(f.first.median, 3); }},
    {"baseline: module ms", times | floors,
     "---:", [](const figures& f) { return shown(f.baseline); }, "baseline_module_ms",
     [](const figures& f) { return fixed(f.baseline.median, 3); }},
    {"now: module ms", times | floors, "---:", [](const figures& f) { return shown(f.now); },
     "module_ms", [](const figures& f) { return fixed(f.now.median, 3); }},
    {nullptr, 0, nullptr, nullptr, "module_ms_low",
     [](const figures& f) { return fixed(f.now.low, 3); }},
    {nullptr, 0, nullptr, nullptr, "module_ms_high",
     [](const figures& f) { return fixed(f.now.high, 3); }},
    {"speed-up", times, "---:",
     [](const figures& f) { return fixed(figures::ratio(f.first.median, f.now.median), 1) + "×"; },
     nullptr, nullptr},
    {"now / baseline", times | floors, "---:",
     [](const figures& f) {
         return fixed(figures::ratio(f.now.median, f.baseline.median), 2) + "×";
     },
     "baseline_share",
     [](const figures& f) { return fixed(figures::ratio(f.now.median, f.baseline.median), 4); }},
    {"now: ordering ms", times | floors, "---:", [](const figures& f) { return shown(f.ordering); },
     "ordering_ms", [](const figures& f) { return fixed(f.ordering.median, 3); }},
    {"now: moves ms", times, "---:", [](const figures& f) { return shown(f.moves); }, "moves_ms",
     [](const figures& f) { return fixed(f.moves.median, 3); }},
    {"moves share", times, "---:",
     [](const figures& f) { return fixed(100 * f.moves_share.median, 1) + "%"; }, nullptr, nullptr},
    {"bookkeeping share", times,
     "---:", [](const figures& f) { return fixed(100 * f.bookkeeping_share.median, 1) + "%"; },
     nullptr, nullptr},
    {"host ms", times, "---:", [](const figures& f) { return shown(f.host); }, "host_ms",
     [](const figures& f) { return fixed(f.host.median, 3); }},
    {"command ms", times, "---:", [](const figures& f) { return shown(f.command); }, "command_ms",
     [](const figures& f) { return fixed(f.command.median, 3); }},
    {"comparisons", checks, "---:", [](const figures& f) { return count(f.r.comparisons); },
     "comparisons", [](const figures& f) { return count(f.r.comparisons); }},
    {"CompareStringA, first method", checks,
     "---:", [](const figures& f) { return count(f.r.plain_compare_string_calls); },
     "plain_compare_string_calls",
     [](const figures& f) { return count(f.r.plain_compare_string_calls); }},
    {"CompareStringA, now", checks,
     "---:", [](const figures& f) { return count(f.r.compare_string_calls); },
     "compare_string_calls", [](const figures& f) { return count(f.r.compare_string_calls); }},
    {"LCMapStringA, now", checks,
     "---:", [](const figures& f) { return count(f.r.sort_key_calls); }, "sort_key_calls",
     [](const figures& f) { return count(f.r.sort_key_calls); }},
    {"cut/paste pairs", checks, "---:", [](const figures& f) { return count(f.r.cut_paste); },
     "cut_paste_pairs", [](const figures& f) { return count(f.r.cut_paste); }},
    {"probes", checks, "---:", [](const figures& f) { return count(f.r.probes); }, "probes",
     [](const figures& f) { return count(f.r.probes); }},
    {"host peak bytes", checks,
     "---:", [](const figures& f) { return std::to_string(f.r.host_peak); }, "host_peak_bytes",
     [](const figures& f) { return std::to_string(f.r.host_peak); }},
    {nullptr, 0, nullptr, nullptr, "expected_host_peak_bytes",
     [](const figures& f) { return std::to_string(f.r.expected_host_peak); }},
    {"key heap peak bytes", checks,
     "---:", [](const figures& f) { return std::to_string(f.r.heap_peak); }, "heap_peak_bytes",
     [](const figures& f) { return std::to_string(f.r.heap_peak); }},
    {"answers differing", checks,
     "---:", [](const figures& f) { return count(f.r.differing_answers); }, "differing_answers",
     [](const figures& f) { return count(f.r.differing_answers); }},
    {"host calls and text", checks, "---",
     [](const figures& f) { return std::string(f.exact() ? "same" : "DIFFER"); }, "mismatches",
     [](const figures& f) { return count(f.r.mismatches.size()); }},
    {"comparison overhead", checks,
     "---:", [](const figures& f) { return fixed(f.r.comparison_overhead, 3); },
     "comparison_overhead", [](const figures& f) { return fixed(f.r.comparison_overhead, 4); }},
    {"LCMapStringA calls alone ms", floors,
     "---:", [](const figures& f) { return milliseconds(f.platform_keys.median); },
     "platform_keys_ms", [](const figures& f) { return fixed(f.platform_keys.median, 4); }},
    {"Shell's loop, answers known ms", floors,
     "---:", [](const figures& f) { return milliseconds(f.shell_loop.median); }, "shell_loop_ms",
     [](const figures& f) { return fixed(f.shell_loop.median, 4); }},
    {"one pass over the text ms", floors,
     "---:", [](const figures& f) { return milliseconds(f.text_pass.median); }, "text_pass_ms",
     [](const figures& f) { return fixed(f.text_pass.median, 4); }},
    {"moves, module side ms", floors,
     "---:", [](const figures& f) { return milliseconds(f.bookkeeping.median); }, "bookkeeping_ms",
     [](const figures& f) { return fixed(f.bookkeeping.median, 4); }},
    {"floor ms", floors, "---:", [](const figures& f) { return milliseconds(f.floor); }, "floor_ms",
     [](const figures& f) { return fixed(f.floor, 4); }},
    {"module / floor", floors,
     "---:", [](const figures& f) { return fixed(figures::ratio(f.now.median, f.floor), 1) + "×"; },
     nullptr, nullptr},
};

// One Markdown table of the columns that are in `which`, a row a case.
std::string markdown_table(const std::vector<figures>& all, table which) {
    std::string heading = "|", rule = "|";
    for (const column& c : columns)
        if (c.tables & which) {
            heading += std::string(" ") + c.heading + " |";
            rule += std::string(c.alignment) + "|";
        }
    std::string out = heading + "\n" + rule + "\n";
    for (const figures& f : all) {
        out += "|";
        for (const column& c : columns)
            if (c.tables & which)
                out += " " + c.shown(f) + " |";
        out += "\n";
    }
    return out;
}

std::string csv_table(const std::vector<figures>& all) {
    std::string heading, out;
    for (const column& c : columns)
        if (c.csv_heading)
            heading += (heading.empty() ? "" : ",") + std::string(c.csv_heading);
    out = heading + "\n";
    for (const figures& f : all) {
        std::string row;
        for (const column& c : columns)
            if (c.csv_heading)
                row += (row.empty() ? "" : ",") + c.csv(f);
        out += row + "\n";
    }
    return out;
}

// The goals: what each case must reach, then what the run as a whole must. Returns the report's
// list of goals, and adds every one missed to `missed`.
std::string goals(const std::vector<figures>& all, std::string& missed) {
    auto miss = [&](const std::string& what) { missed += "- " + what + "\n"; };
    double worst_share = 0, worst_first_share = 0;
    std::string worst_share_case, worst_first_case, skip_notes;
    double worst_baseline_share = 0, worst_floor_share = 0;
    std::string worst_baseline_case, worst_floor_case, baseline_lines;
    const figures* random_3000 = nullptr;
    const figures* random_30000 = nullptr;
    for (const figures& f : all) {
        const bench::case_result& r = f.r;
        const bool random = r.shape == "random" && !r.skip;
        const std::string where = name_of(r) + ", " + std::to_string(r.paragraphs) + " paragraphs";
        if (r.differing_answers)
            miss(where + ": " + std::to_string(r.differing_answers) +
                 " comparisons answered otherwise than compare_lines");
        for (const std::string& m : r.mismatches)
            miss(where + ": " + m);
        if (r.cut_paste + 1 > static_cast<std::uint64_t>(std::max(r.paragraphs, 1)))
            miss(where + ": more cut/paste pairs than lines - 1");
        if (r.comparison_overhead > comparison_overhead_limit)
            miss(where + format(": comparison overhead %.3f > %.2f", r.comparison_overhead,
                                comparison_overhead_limit));
        if (random && f.bookkeeping_share.median > worst_share) {
            worst_share = f.bookkeeping_share.median;
            worst_share_case = where;
        }
        // With skip codes the host is asked for both lines' prefixes before every comparison, the
        // same calls for both methods, and the module's time between them is mostly theirs: the
        // goal is taken on the ordering alone, in this process, the prefixes known.
        const spread first_alone = spread_of(r.first_ordering_alone, identity);
        const spread now_alone = spread_of(r.ordering_alone, identity);
        if (r.skip)
            skip_notes += format("- %s, %d paragraphs: the ordering alone %s ms with the line "
                                 "keys, %s ms with compare_lines (%.2f×); in the simulated host "
                                 "the module's time %.2f× the first method's\n",
                                 name_of(r).c_str(), r.paragraphs, shown(now_alone).c_str(),
                                 shown(first_alone).c_str(),
                                 figures::ratio(now_alone.median, first_alone.median),
                                 figures::ratio(f.now.median, f.first.median));
        const double share_of_first = r.skip ? figures::ratio(now_alone.median, first_alone.median)
                                             : figures::ratio(f.now.median, f.first.median);
        if (r.paragraphs >= 3000 && share_of_first > first_method_share_limit)
            miss(where + format(": module time %.2f× the first method's (at most %.2f×)",
                                share_of_first, first_method_share_limit));
        if (r.paragraphs >= 3000 && share_of_first > worst_first_share) {
            worst_first_share = share_of_first;
            worst_first_case = where;
        }
        for (const share_goal& limit : whole_line_key_shares)
            if (!r.skip && r.shape == limit.shape && r.paragraphs == limit.paragraphs &&
                share_of_first > limit.share)
                miss(where + format(": module time %.2f× the first method's, more than the %.2f× "
                                    "of whole-line keys",
                                    share_of_first, limit.share));
        // Against the baseline's module, where the benchmark was given it.
        if (!r.baseline.empty()) {
            const double share = figures::ratio(f.now.median, f.baseline.median);
            if (share > baseline_share_limit)
                miss(where + format(": module time %.2f× the baseline's (at most %.2f× on every "
                                    "text)",
                                    share, baseline_share_limit));
            for (const share_goal& limit : baseline_shares)
                if (!r.skip && r.shape == limit.shape && r.paragraphs == limit.paragraphs) {
                    baseline_lines += format("  - %s: %.2f× (at most %.2f×)\n", where.c_str(),
                                             share, limit.share);
                    if (share > limit.share)
                        miss(where + format(": module time %.2f× the baseline's (at most %.2f×)",
                                            share, limit.share));
                }
            if (share > worst_baseline_share) {
                worst_baseline_share = share;
                worst_baseline_case = where;
            }
        }
        const double of_floor = figures::ratio(f.now.median, f.floor);
        if (r.paragraphs >= floor_paragraphs) {
            if (of_floor > floor_share_limit)
                miss(where + format(": module time %.2f× the floor (at most %.1f×)", of_floor,
                                    floor_share_limit));
            if (of_floor > worst_floor_share) {
                worst_floor_share = of_floor;
                worst_floor_case = where;
            }
        }
        if (random && r.paragraphs == 3000)
            random_3000 = &f;
        if (random && r.paragraphs == 30000)
            random_30000 = &f;
    }

    std::string md = "\nGoals:\n\n";
    if (random_30000) {
        const double module = random_30000->now.median, host = random_30000->host.median;
        md += format("- module time at 30000 random paragraphs: %.1f ms (at most %.0f)\n", module,
                     module_ms_limit);
        if (module > module_ms_limit)
            miss(format("module time %.1f ms at 30000 random paragraphs", module));
        md += format("- host time at 30000 random paragraphs: %.1f ms, %.0f ns a call, against the "
                     "module's %.1f ms (below it)\n",
                     host, spread_of(random_30000->r.now, host_ns_per_call).median, module);
        if (host > host_share_limit * module)
            miss(format("host time %.1f ms at 30000 random paragraphs, more than the module's %.1f",
                        host, module));
    }
    std::string whole_line_keys;
    for (const share_goal& limit : whole_line_key_shares)
        whole_line_keys += format("%s%.2f× at %d", whole_line_keys.empty() ? "" : ", ", limit.share,
                                  limit.paragraphs);
    md += format("- module time against the first method's: at most %.2f× on every text of 3000 "
                 "paragraphs or more (highest: %.2f×, %s); on random text at most the whole-line "
                 "keys' %s paragraphs; with skip codes, the ordering alone\n",
                 first_method_share_limit, worst_first_share, worst_first_case.c_str(),
                 whole_line_keys.c_str());
    if (!worst_baseline_case.empty())
        md += format("- module time against the baseline's (the module of %s) in the same run: at "
                     "most %.2f× on every text (highest: %.2f×, %s), and at most:\n%s",
                     bench::baseline_commit, baseline_share_limit, worst_baseline_share,
                     worst_baseline_case.c_str(), baseline_lines.c_str());
    else
        md += "- module time against the baseline's: not measured (no ORDALIS_BENCH_BASELINE)\n";
    md += format("- module time against the floor: at most %.1f× on every text of %d paragraphs "
                 "or more (highest: %.2f×, %s)\n",
                 floor_share_limit, floor_paragraphs, worst_floor_share, worst_floor_case.c_str());
    md += skip_notes;
    if (!worst_share_case.empty()) {
        md += format("- the moves' bookkeeping on random text: at most %.1f%% of the module's time "
                     "(%s; at most %.0f%% at every size)\n",
                     100 * worst_share, worst_share_case.c_str(), 100 * bookkeeping_share_limit);
        if (worst_share > bookkeeping_share_limit)
            miss(format("the moves' bookkeeping takes %.1f%% of the module's time (%s)",
                        100 * worst_share, worst_share_case.c_str()));
    }
    if (random_3000 && random_30000 && random_3000->now.median > 0) {
        const double n_log_n = 30000 * std::log(30000.0) / (3000 * std::log(3000.0));
        const double growth = random_30000->now.median / random_3000->now.median;
        md += format("- growth from 3000 to 30000 random paragraphs: %.1f× (n log n gives %.1f×, "
                     "at most %.1f×)\n",
                     growth, n_log_n, growth_slack * n_log_n);
        if (growth > growth_slack * n_log_n)
            miss(format("growth %.1f× from 3000 to 30000 random paragraphs", growth));
    }
    md += "- exactness: every comparison against compare_lines, every cut, paste and probe "
          "position and the text against the first method, host memory against two line-table "
          "blocks and the text buffer, the module's heap given back, LCMapStringA called no "
          "more often than by the baseline, in every round of every case\n";
    return md;
}

std::vector<bench::case_result> run_cases(const std::string& module_folder,
                                          const std::string& baseline_folder, int rounds,
                                          const char* only) {
    std::vector<bench::case_result> results;
    for (const bench::bench_case& c : cases()) {
        const std::string id =
            c.shape + ":" + std::to_string(c.lines.size()) + (c.skip ? ":skip" : "");
        if (only && id != only)
            continue;
        std::fprintf(stderr, "bench: %s, %zu paragraphs%s\n", c.shape.c_str(), c.lines.size(),
                     c.skip ? ", skip codes" : "");
        results.push_back(bench::run_case(module_folder, baseline_folder, c, rounds_of(c, rounds)));
    }
    return results;
}

std::string report(const std::vector<figures>& all, int rounds, std::string& missed) {
    std::string md = format(
        "%d interleaved rounds (%d for 3000 paragraphs or fewer); medians, with the lowest and "
        "the highest round in brackets. "
        "Milliseconds under Wine. *Module* is the command's time with the host's operations "
        "taken out (their stamping, %.0f ns a call, counted as the host's), measured alike for "
        "the first method, which is the module's code with every comparison made by "
        "compare_lines and one pass over the line table a move, run in the simulated host "
        "as a module of its own. *Moves* are the module's time from the text buffer's release "
        "to the last paste, host calls included; *bookkeeping*, the module's placing of the "
        "lines alone, in the benchmark's process.\n\n",
        rounds, short_case_round_factor * rounds,
        1e9 * bench::stamp_overhead_ticks() / sim::ticks_per_second());
    md += markdown_table(all, times) + "\n" + markdown_table(all, checks);
    md += "\nThe floor, what every run of this sort must do, in the benchmark's process, medians "
          "of the rounds: the LCMapStringA calls of one run of the module (the runs it keyed), "
          "made again alone; Shell's loop with every answer known (the same gaps, comparisons "
          "and exchanges, each answer a bit read); one pass over the text, four bytes a step; "
          "and the moves' module side (the bookkeeping above). The floor is the sum of their "
          "medians, against the module's median. *Baseline* is the module of commit " +
          std::string(bench::baseline_commit) + ", run beside the others in every round.\n\n";
    md += markdown_table(all, floors);
    md += goals(all, missed);
    md += missed.empty() ? "\nAll goals met.\n" : "\nGoals missed:\n" + missed;
    return md;
}

} // namespace

// The lines that the README quotes from a whole run, each from a figure of this run.
std::string summary(const std::vector<figures>& all, const std::string& missed) {
    std::string out;
    double low = 0, high = 0;
    for (const figures& f : all) {
        const bench::case_result& r = f.r;
        const double of_baseline = figures::ratio(f.now.median, f.baseline.median);
        if (r.shape == "random" && !r.skip && r.paragraphs == 30000)
            out += format("- The module in the simulated host at 30000 random paragraphs: %.1f ms, "
                          "%.2f× the module of %s (%.1f ms) and %.2f× the first method (%.1f ms); "
                          "%.1f× its floor (%.1f ms).\n",
                          f.now.median, of_baseline, bench::baseline_commit, f.baseline.median,
                          figures::ratio(f.now.median, f.first.median), f.first.median,
                          figures::ratio(f.now.median, f.floor), f.floor);
        if (r.shape == "numbers" || r.shape == "identical lines")
            out +=
                format("- 30000 %s: %.1f ms, %.2f× the module of %s.\n",
                       r.shape == "numbers" ? "lines that begin with a number" : "identical lines",
                       f.now.median, of_baseline, bench::baseline_commit);
        if (r.shape.find("-character paragraphs") != std::string::npos) {
            low = low == 0 || of_baseline < low ? of_baseline : low;
            high = of_baseline > high ? of_baseline : high;
        }
    }
    if (high > 0)
        out += format("- 30000 paragraphs of 100 to 5000 characters: %.2f× to %.2f× the module of "
                      "%s.\n",
                      low, high, bench::baseline_commit);
    const auto missed_count = std::count(missed.begin(), missed.end(), '\n');
    out += missed.empty() ? "- The sort's goals: all met.\n"
                          : format("- The sort's goals: %d missed (listed in the results).\n",
                                   static_cast<int>(missed_count));
    return out;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--main-job-goals") {
        for (const main_job_goal& g : main_job_goals)
            std::printf("%s %s %.2f\n", g.file, g.against, g.ratio);
        return 0;
    }
    const std::string out_dir = argc > 1 ? std::string(argv[1]) + "/" : "";
    const int rounds = static_cast<int>(std::max(1L, setting("ORDALIS_BENCH_ROUNDS", 5)));
    const char* baseline = std::getenv("ORDALIS_BENCH_BASELINE");
    const std::vector<bench::case_result> results =
        run_cases(sim::beside_program(""), baseline ? std::string(baseline) + "/" : "", rounds,
                  std::getenv("ORDALIS_BENCH_ONLY"));
    const std::vector<figures> all(results.begin(), results.end());
    std::string missed;
    const std::string md = report(all, rounds, missed);
    std::fputs(md.c_str(), stdout);
    std::ofstream(out_dir + "results.md", std::ios::binary) << md;
    std::ofstream(out_dir + "results.csv", std::ios::binary) << csv_table(all);
    std::ofstream(out_dir + "module_summary.md", std::ios::binary) << summary(all, missed);
    return missed.empty() ? 0 : 1;
}
