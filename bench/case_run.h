// One benchmark case: a text sorted in the simulated host by the sort's first method, built as a
// module of its own (Ordalis_first.xnt), and by the real Ordalis.xnt, in interleaved rounds, with
// every check of exactness made on every round of both: the same answer to every comparison, the
// same host calls and the same text as the first method's reference in this process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct bench_case {
    std::string shape;
    std::vector<std::string> lines; // without their breaks
    // Through the skip-name build of the module, with listed codes on the first characters of
    // some lines (and on every character of a few).
    bool skip = false;
};

// Milliseconds of one round of one module, the host's operations taken out of the module's time.
struct module_round {
    double command = 0, module = 0, ordering = 0, moves = 0, host = 0;
    // The moves' bookkeeping alone: the module's own placing of the lines, without the host.
    double bookkeeping = 0;
    std::uint64_t host_calls = 0; // the host operations the module called
};

struct case_result {
    std::string shape;
    bool skip = false;
    int paragraphs = 0;
    std::vector<module_round> first, now; // the first method's module and the module now
    // The module as it was at the baseline commit, when the benchmark is given one.
    std::vector<module_round> baseline;
    // With skip codes, the ordering alone in the benchmark's process, the skipped prefixes known:
    // compare_lines, and the module's line keys (milliseconds, per round).
    std::vector<double> first_ordering_alone, ordering_alone;

    std::uint64_t comparisons = 0;
    std::uint64_t plain_compare_string_calls = 0;
    std::uint64_t compare_string_calls = 0, sort_key_calls = 0; // of the module, per round
    std::uint64_t baseline_sort_key_calls = 0;
    std::uint64_t cut_paste = 0, probes = 0;
    std::int64_t host_peak = 0, expected_host_peak = 0;
    std::int64_t heap_peak = 0; // the module's own, from the process heap

    // Exactness, over every round.
    std::uint64_t differing_answers = 0; // the module's comparison against compare_lines
    std::vector<std::string> mismatches; // host calls, text, memory: what differed, and where
    // compare_lines against one CompareStringA over the same two whole lines.
    double comparison_overhead = 0;

    // The floor, what every run of this sort must do, in this process (milliseconds, per round):
    // the module's LCMapStringA calls of one run made again alone, Shell's loop with the answers
    // known, and one pass over the text; the moves' module side is the rounds' bookkeeping.
    std::uint64_t keyed_runs = 0;
    std::vector<double> platform_keys, shell_loop, text_pass;
};

// Host-call stamping that falls outside the stamps, per call: counted as the host's time.
double stamp_overhead_ticks();

// The lines in the order the first method gives them.
std::vector<std::string> sorted_by_first_method(const std::vector<std::string>& lines);

// The commit whose module is the baseline of the goals, built by scripts/bench.sh.
inline constexpr const char* baseline_commit = "d8dc593";

// `baseline_folder` holds that commit's Ordalis.xnt and Ordalis_skip.xnt, or is empty.
case_result run_case(const std::string& module_folder, const std::string& baseline_folder,
                     const bench_case& c, int rounds);

} // namespace bench
