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
#include <string>
#include <vector>

#include "case_run.h"
#include "model/op_timing.h"
#include "program/beside_program.h"
#include "text_generator.h"

namespace {

// What the sort must reach; the report says for each whether it did.
constexpr double module_ms_limit = 200; // random, 30000 paragraphs
// The moves' own bookkeeping, of the module's time, on random text of every size.
constexpr double bookkeeping_share_limit = 0.05;
// From 3000 to 30000 paragraphs n log n grows by 10 × 10.31 / 8.01 = 12.9, so with this slack the
// measured growth may reach about 19.3.
constexpr double growth_slack = 1.5; // 3000 to 30000 random paragraphs, against n log n
// A ratio of two times over the same pairs of lines: compare_lines may take up to a tenth longer
// than CompareStringA.
constexpr double comparison_overhead_limit = 1.10;
// The simulated host's time at 30000 random paragraphs against the module's own: below it, so that
// the main job's time is mostly the module's.
constexpr double host_share_limit = 1.0;
// Module time against the first method's in the same run: at most this on every text of 3000
// paragraphs or more, and on random text at most what the whole-line keys gave (300, 3000 and
// 30000 paragraphs).
constexpr double first_method_share_limit = 0.3;
// Matched by the exact paragraph count, so a random case of another size has no limit here. The
// sizes have to stay among those that cases() builds, and the goals text in main repeats the three
// shares as literals, so a change here needs one there.
constexpr struct {
    int paragraphs;
    double share;
} whole_line_key_shares[] = {{300, 0.38}, {3000, 0.20}, {30000, 0.13}};

// One measured value over the rounds of a case: the middle round, and the two extremes that show
// how steady it was.
struct spread {
    double median, low, high;
};

// Takes a plain function for the value, so one routine serves every column. The values are copied
// before they are sorted, so the rounds keep the order in which they ran.
template <typename F>
spread spread_of(const std::vector<F>& rounds, double (*value)(const F&)) {
    std::vector<double> v;
    for (const F& r : rounds)
        v.push_back(value(r));
    std::sort(v.begin(), v.end());
    // Must come before the indexing below, where n / 2 - 1 would wrap round for n = 0. It is a
    // normal case: the lists of the ordering alone stay empty for every case without skip codes.
    if (v.empty())
        return {0, 0, 0};
    const std::size_t n = v.size();
    // An even number of rounds has no middle one, so the two next to it are averaged: 1, 2, 4, 9
    // give 3.
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// Lets spread_of work on a list that already holds plain times; the reference parameter is needed
// to match the function type it expects.
double identity(const double& v) {
    return v;
}
double now_module(const bench::module_round& r) {
    return r.module;
}
double now_ordering(const bench::module_round& r) {
    return r.ordering;
}
double now_moves(const bench::module_round& r) {
    return r.moves;
}
double now_host(const bench::module_round& r) {
    return r.host;
}
double now_host_per_call(const bench::module_round& r) {
    // Milliseconds times a million are nanoseconds: 12 ms over 60000 calls give 200 ns a call. A
    // round whose module did not load has no calls and counts as 0.
    return r.host_calls ? 1e6 * r.host / static_cast<double>(r.host_calls) : 0; // nanoseconds
}
double now_command(const bench::module_round& r) {
    return r.command;
}
// The module's time is a difference, the command's less the host's, and is zero for a round whose
// module did not load, so the division is guarded.
double moves_share(const bench::module_round& r) {
    return r.module > 0 ? r.moves / r.module : 0;
}
double bookkeeping_share(const bench::module_round& r) {
    return r.module > 0 ? r.bookkeeping / r.module : 0;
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

// Builds every text from fixed seeds, so two runs of the benchmark measure the same input. All of
// them are built before the first is run, also when the environment asks for a single case.
std::vector<bench::bench_case> cases() {
    std::vector<bench::bench_case> out;
    for (int size : {300, 3000, 30000}) {
        const std::vector<std::string> random_lines =
            bench::paragraphs(size, 1000u + static_cast<unsigned>(size));
        const std::vector<std::string> ordered = bench::sorted_by_first_method(random_lines);
        std::vector<std::string> equal;
        // Repeats the first seven lines in turn: among 300 paragraphs six of them come 43 times
        // and the seventh 42 times.
        for (int i = 0; i < size; ++i)
            equal.push_back(random_lines[static_cast<std::size_t>(i % 7)]);
        out.push_back({"random", random_lines});
        out.push_back({"sorted", ordered});
        // Built from the sorted lines read backwards, so lines that compare equal are reversed
        // among themselves as well.
        out.push_back({"reversed", {ordered.rbegin(), ordered.rend()}});
        out.push_back({"many equal", equal});
        // The skip codes are measured at 300 and 3000 paragraphs; "random:30000:skip" therefore
        // names no case.
        if (size <= 3000)
            out.push_back({"random", random_lines, true});
    }
    // Hard for Shell's gaps: the smaller half on the even places, the larger on the odd ones.
    const std::vector<std::string> ordered =
        bench::sorted_by_first_method(bench::paragraphs(16384, 77));
    // Sized in advance because the loop fills two places at a time. It relies on an even number of
    // lines, which 16384 gives; with an odd one the last place would stay empty.
    std::vector<std::string> hard(ordered.size());
    // The lines ranked 0 and 8192 go to places 0 and 1, those ranked 1 and 8193 to places 2 and 3.
    // An even gap joins places of the same parity, so it compares lines of one half only and
    // leaves the mixing of the halves to odd gaps.
    for (std::size_t i = 0; i < ordered.size() / 2; ++i) {
        hard[2 * i] = ordered[i];
        hard[2 * i + 1] = ordered[ordered.size() / 2 + i];
    }
    out.push_back({"interleaved halves", hard});
    // Where a key of every whole line cost most: lines all alike, lines that tie over a long first
    // run, and long paragraphs, whose comparisons stop in their first words.
    out.push_back({"identical lines", std::vector<std::string>(30000, bench::paragraphs(1, 5)[0])});
    out.push_back(
        {"500 common characters, then a number", bench::common_prefix_lines(30000, 500, 6)});
    // The length goes into the shape's name and the seed, so each length has its own text and its
    // own name for ORDALIS_BENCH_ONLY, such as "1000-character paragraphs:30000".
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

} // namespace

// Runs every chosen case first and only then judges the results, so writing the report takes no
// part in the measuring. The exit code is 0 when all checked goals were met and 1 otherwise.
int main(int argc, char** argv) {
    // The slash is added here because file names are simply appended below; without an argument
    // the empty prefix leaves them relative to the current folder.
    const std::string out_dir = argc > 1 ? std::string(argv[1]) + "/" : "";
    const std::string module_folder = sim::beside_program("");
    const int rounds = static_cast<int>(std::max(1L, setting("ORDALIS_BENCH_ROUNDS", 5)));
    const char* only = std::getenv("ORDALIS_BENCH_ONLY");

    std::vector<bench::case_result> results;
    for (const bench::bench_case& c : cases()) {
        // The same form that ORDALIS_BENCH_ONLY takes, for example "random:3000:skip"; it must
        // match as a whole.
        const std::string id =
            c.shape + ":" + std::to_string(c.lines.size()) + (c.skip ? ":skip" : "");
        if (only && id != only)
            continue;
        // Progress goes to stderr, so that stdout carries nothing but the Markdown report.
        std::fprintf(stderr, "bench: %s, %zu paragraphs%s\n", c.shape.c_str(), c.lines.size(),
                     c.skip ? ", skip codes" : "");
        results.push_back(bench::run_case(module_folder, c, rounds_of(c, rounds)));
    }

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
    // The eleven columns here and the format of the rows in the loop below must keep the same
    // order and number.
    md += "| case | paragraphs | first method: module ms | now: module ms | speed-up | now: "
          "ordering ms | now: moves ms | moves share | bookkeeping share | host ms | command ms |\n"
          "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    // Collected apart from the timings, since one pass over the results fills both tables and this
    // one is appended to the report after the loop.
    std::string checks =
        "\n| case | paragraphs | comparisons | CompareStringA, first method | CompareStringA, now "
        "| LCMapStringA, now | cut/paste pairs | probes | host peak bytes | key heap peak bytes "
        "| answers differing | host calls and text | comparison overhead |\n"
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|\n";
    std::string csv =
        "case,skip,paragraphs,first_module_ms,module_ms,module_ms_low,module_ms_high,ordering_ms,"
        "moves_ms,host_ms,command_ms,comparisons,plain_compare_string_calls,compare_string_calls,"
        "sort_key_calls,cut_paste_pairs,probes,host_peak_bytes,expected_host_peak_bytes,"
        "heap_peak_bytes,differing_answers,mismatches,comparison_overhead\n";
    std::string missed;
    // Only notes the miss, so one run reports every goal that failed; whether the list stayed
    // empty decides the closing line and the exit code.
    auto miss = [&](const std::string& what) { missed += "- " + what + "\n"; };
    double worst_share = 0, worst_first_share = 0;
    std::string worst_share_case, worst_first_case, skip_notes;
    // Zero means that the case was not run, as with a single case chosen; the goals that need
    // these figures are then left out.
    double random_3000 = 0, random_30000 = 0, host_30000 = 0, host_call_ns_30000 = 0;
    for (const bench::case_result& r : results) {
        const spread plain = spread_of(r.first, now_module);
        const spread now = spread_of(r.now, now_module);
        const spread share = spread_of(r.now, moves_share);
        const spread bookkeeping = spread_of(r.now, bookkeeping_share);
        // The speed-up is the first method's median over the module's: 600 ms against 100 ms gives
        // 6.0×.
        md += format("| %s | %d | %s | %s | %.1f× | %s | %s | %.1f%% | %.1f%% | %s | %s |\n",
                     name_of(r).c_str(), r.paragraphs, shown(plain).c_str(), shown(now).c_str(),
                     now.median > 0 ? plain.median / now.median : 0,
                     shown(spread_of(r.now, now_ordering)).c_str(),
                     shown(spread_of(r.now, now_moves)).c_str(), 100 * share.median,
                     100 * bookkeeping.median, shown(spread_of(r.now, now_host)).c_str(),
                     shown(spread_of(r.now, now_command)).c_str());
        // The mismatches cover positions, text, memory and a module that did not load, so a case
        // is the same only if none of these was noted in any round.
        const bool exact = r.differing_answers == 0 && r.mismatches.empty();
        // The casts are needed because variable arguments are not converted to what the format
        // expects, and the 64-bit types need not be long long themselves.
        checks += format(
            "| %s | %d | %llu | %llu | %llu | %llu | %llu | %llu | %lld | %lld | "
            "%llu | %s | %.3f |\n",
            name_of(r).c_str(), r.paragraphs, static_cast<unsigned long long>(r.comparisons),
            static_cast<unsigned long long>(r.plain_compare_string_calls),
            static_cast<unsigned long long>(r.compare_string_calls),
            static_cast<unsigned long long>(r.sort_key_calls),
            static_cast<unsigned long long>(r.cut_paste), static_cast<unsigned long long>(r.probes),
            static_cast<long long>(r.host_peak), static_cast<long long>(r.heap_peak),
            static_cast<unsigned long long>(r.differing_answers), exact ? "same" : "DIFFER",
            r.comparison_overhead);
        csv += format(
            "%s,%d,%d,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%llu,%llu,%llu,%llu,%llu,"
            "%llu,%lld,%lld,%lld,%llu,%zu,%.4f\n",
            r.shape.c_str(), r.skip ? 1 : 0, r.paragraphs, plain.median, now.median, now.low,
            now.high, spread_of(r.now, now_ordering).median, spread_of(r.now, now_moves).median,
            spread_of(r.now, now_host).median, spread_of(r.now, now_command).median,
            static_cast<unsigned long long>(r.comparisons),
            static_cast<unsigned long long>(r.plain_compare_string_calls),
            static_cast<unsigned long long>(r.compare_string_calls),
            static_cast<unsigned long long>(r.sort_key_calls),
            static_cast<unsigned long long>(r.cut_paste), static_cast<unsigned long long>(r.probes),
            static_cast<long long>(r.host_peak), static_cast<long long>(r.expected_host_peak),
            static_cast<long long>(r.heap_peak),
            static_cast<unsigned long long>(r.differing_answers), r.mismatches.size(),
            r.comparison_overhead);

        const std::string where = name_of(r) + ", " + std::to_string(r.paragraphs) + " paragraphs";
        if (r.differing_answers)
            miss(where + ": " + std::to_string(r.differing_answers) +
                 " comparisons answered otherwise than compare_lines");
        for (const std::string& m : r.mismatches)
            miss(where + ": " + m);
        // Placing n lines needs at most n - 1 moves: 300 lines allow 299 pairs, and 300 pairs are
        // a miss. The 1 is added on the left, so nothing is subtracted from an unsigned number,
        // and a text without lines is treated as one line.
        if (r.cut_paste + 1 > static_cast<std::uint64_t>(std::max(r.paragraphs, 1)))
            miss(where + ": more cut/paste pairs than lines - 1");
        if (r.comparison_overhead > comparison_overhead_limit)
            miss(where + format(": comparison overhead %.3f > %.2f", r.comparison_overhead,
                                comparison_overhead_limit));
        // Keeps the highest share over the sizes of random text, so the single goal written below
        // holds for each size that was run.
        if (r.shape == "random" && !r.skip && bookkeeping.median > worst_share) {
            worst_share = bookkeeping.median;
            worst_share_case = where;
        }
        // With skip codes the host is asked for both lines' prefixes before every comparison, the
        // same calls for both methods, and the module's time between them is mostly theirs: the
        // goal is taken on the ordering alone, in this process, the prefixes known.
        const spread first_alone = spread_of(r.first_ordering_alone, identity);
        const spread now_alone = spread_of(r.ordering_alone, identity);
        if (r.skip)
            skip_notes +=
                format("- %s, %d paragraphs: the ordering alone %s ms with the line keys, "
                       "%s ms with compare_lines (%.2f×); in the simulated host the "
                       "module's time %.2f× the first method's\n",
                       name_of(r).c_str(), r.paragraphs, shown(now_alone).c_str(),
                       shown(first_alone).c_str(),
                       first_alone.median > 0 ? now_alone.median / first_alone.median : 0,
                       plain.median > 0 ? now.median / plain.median : 0);
        // A quotient below 1 means faster than the first method: 3 ms against 12 ms gives 0.25,
        // within the limit of 0.3. A missing first time gives 0 and so raises no miss.
        const double share_of_first =
            r.skip ? (first_alone.median > 0 ? now_alone.median / first_alone.median : 0)
                   : (plain.median > 0 ? now.median / plain.median : 0);
        if (r.paragraphs >= 3000 && share_of_first > first_method_share_limit)
            miss(where + format(": module time %.2f× the first method's (at most %.2f×)",
                                share_of_first, first_method_share_limit));
        if (r.paragraphs >= 3000 && share_of_first > worst_first_share) {
            worst_first_share = share_of_first;
            worst_first_case = where;
        }
        // Stricter than the general limit above and also applied at 300 paragraphs. A share of
        // 0.35 on random text of 3000 paragraphs misses both goals and is listed twice.
        for (const auto& limit : whole_line_key_shares)
            if (r.shape == "random" && !r.skip && r.paragraphs == limit.paragraphs &&
                share_of_first > limit.share)
                miss(where + format(": module time %.2f× the first method's, more than the %.2f× "
                                    "of whole-line keys",
                                    share_of_first, limit.share));
        if (r.shape == "random" && !r.skip && r.paragraphs == 3000)
            random_3000 = now.median;
        // The test for skip codes matters, because the skip cases are called "random" too and
        // would otherwise overwrite these figures.
        if (r.shape == "random" && !r.skip && r.paragraphs == 30000) {
            random_30000 = now.median;
            host_30000 = spread_of(r.now, now_host).median;
            host_call_ns_30000 = spread_of(r.now, now_host_per_call).median;
        }
    }
    md += checks;

    md += "\nGoals:\n\n";
    if (random_30000 > 0) {
        md += format("- module time at 30000 random paragraphs: %.1f ms (at most %.0f)\n",
                     random_30000, module_ms_limit);
        if (random_30000 > module_ms_limit)
            miss(format("module time %.1f ms at 30000 random paragraphs", random_30000));
    }
    if (random_30000 > 0) {
        md += format("- host time at 30000 random paragraphs: %.1f ms, %.0f ns a call, against the "
                     "module's %.1f ms (below it)\n",
                     host_30000, host_call_ns_30000, random_30000);
        if (host_30000 > host_share_limit * random_30000)
            miss(format("host time %.1f ms at 30000 random paragraphs, more than the module's %.1f",
                        host_30000, random_30000));
    }
    // Written whatever was run; the highest share stays 0 with no name when no case had 3000
    // paragraphs or more.
    md += format("- module time against the first method's: at most %.2f× on every text of 3000 "
                 "paragraphs or more (highest: %.2f×, %s); on random text at most the whole-line "
                 "keys' 0.38×, 0.20× and 0.13× at 300, 3000 and 30000 paragraphs; with skip "
                 "codes, the ordering alone\n",
                 first_method_share_limit, worst_first_share, worst_first_case.c_str());
    md += skip_notes;
    if (!worst_share_case.empty()) {
        md += format("- the moves' bookkeeping on random text: at most %.1f%% of the module's time "
                     "(%s; at most %.0f%% at every size)\n",
                     100 * worst_share, worst_share_case.c_str(), 100 * bookkeeping_share_limit);
        if (worst_share > bookkeeping_share_limit)
            miss(format("the moves' bookkeeping takes %.1f%% of the module's time (%s)",
                        100 * worst_share, worst_share_case.c_str()));
    }
    // Growth needs both sizes from the same run. The base of the logarithm cancels out in the
    // quotient.
    if (random_3000 > 0 && random_30000 > 0) {
        const double n_log_n = 30000 * std::log(30000.0) / (3000 * std::log(3000.0));
        const double growth = random_30000 / random_3000;
        md += format("- growth from 3000 to 30000 random paragraphs: %.1f× (n log n gives %.1f×, "
                     "at most %.1f×)\n",
                     growth, n_log_n, growth_slack * n_log_n);
        if (growth > growth_slack * n_log_n)
            miss(format("growth %.1f× from 3000 to 30000 random paragraphs", growth));
    }
    md += "- exactness: every comparison against compare_lines, every cut, paste and probe "
          "position and the text against the first method, host memory against two line-table "
          "blocks and the text buffer, the module's heap given back, in every round of every "
          "case\n";
    // The goals above state what is demanded; the list after this line names each one that was not
    // reached, with its case.
    md += missed.empty() ? "\nAll goals met.\n" : "\nGoals missed:\n" + missed;
    std::fputs(md.c_str(), stdout);
    std::ofstream(out_dir + "results.md") << md;
    std::ofstream(out_dir + "results.csv") << csv;
    // Lets a script tell a missed goal from a full success without reading the report.
    return missed.empty() ? 0 : 1;
}
