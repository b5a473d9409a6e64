// The benchmark of the whole sort: the real Ordalis.xnt in the simulated host, on seeded
// paragraph-like text of 300, 3000 and 30000 paragraphs in several shapes. Prints a Markdown
// table and writes it with a CSV into the folder given (default: the current one).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "beside_program.h"
#include "import_hook.h"
#include "op_timing.h"
#include "session.h"
#include "simulator.h"
#include "sort/line_compare.h"
#include "sort/line_table.h"
#include "text_generator.h"

namespace {

using CompareStringA_type = int(WINAPI*)(LCID, DWORD, LPCSTR, int, LPCSTR, int);
CompareStringA_type real_compare = nullptr;
std::uint64_t compare_string_calls = 0;

int WINAPI counting_compare(LCID l, DWORD f, LPCSTR a, int na, LPCSTR b, int nb) {
    ++compare_string_calls;
    return real_compare(l, f, a, na, b, nb);
}

double ms(std::uint64_t ticks) {
    return 1000.0 * static_cast<double>(ticks) / sim::ticks_per_second();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r";
    return s;
}

// The module's own line table and Shell's sort over a text, from its library: how many pairs it
// compares, a fair sample of them (all of them, up to a million), and the sorted text.
struct replay {
    static constexpr std::size_t sample_size = 1 << 20;
    std::vector<std::int32_t> starts, order;
    ordalis::line_table table{};
    std::uint64_t comparisons = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    std::string sorted;

    explicit replay(const std::string& text)
        : starts(ordalis::line_table_entries), order(ordalis::line_table_entries) {
        table = {starts.data(), order.data()};
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        table.build(bytes, static_cast<std::int32_t>(text.size()));
        std::mt19937_64 random(3);
        ordalis::shell_sort(order.data(), table.lines, [&](std::int32_t a, std::int32_t b) {
            // Reservoir sampling: every pair compared has the same chance to be kept.
            if (pairs.size() < sample_size)
                pairs.emplace_back(a, b);
            else if (const std::uint64_t k = random() % (comparisons + 1); k < sample_size)
                pairs[k] = {a, b};
            ++comparisons;
            return compare(bytes, a, b);
        });
        for (std::int32_t k = 0; k < table.lines; ++k)
            sorted += text.substr(
                static_cast<std::size_t>(
                    starts[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]),
                static_cast<std::size_t>(table.length_of(order[static_cast<std::size_t>(k)])));
    }
    bool compare(const unsigned char* bytes, std::int32_t a, std::int32_t b) const {
        return ordalis::compare_lines(
            bytes + starts[static_cast<std::size_t>(a)], table.length_of(a),
            bytes + starts[static_cast<std::size_t>(b)], table.length_of(b), ',', '.');
    }
};

struct result {
    std::string shape;
    int paragraphs = 0;
    double total_ms = 0, module_ms = 0, ordering_ms = 0, moves_ms = 0, host_ms = 0;
    std::uint64_t comparisons = 0, text_runs = 0, cut_paste = 0;
    std::int64_t peak = 0, expected_peak = 0;
    double cut_paste_us = 0;
    double comparison_overhead = 0;
    std::map<std::string, std::uint64_t> calls;
    bool same_as_replay = false;
};

// Time of fn() in ticks, the best of `rounds`.
template <typename F>
std::uint64_t best_of(int rounds, F fn) {
    std::uint64_t best = ~0ull;
    for (int r = 0; r < rounds; ++r) {
        const std::uint64_t t0 = sim::ticks();
        fn();
        best = std::min(best, sim::ticks() - t0);
    }
    return best;
}

result run(const std::string& module, const std::string& shape, const std::string& text) {
    result r;
    r.shape = shape;
    sim::host h;
    h.time_operations = true;
    if (const std::string e = h.load(module); !e.empty()) {
        std::fprintf(stderr, "bench: %s\n", e.c_str());
        std::exit(1);
    }
    sim::session s(h);
    s.start();
    real_compare = reinterpret_cast<CompareStringA_type>(
        hook_import(static_cast<HMODULE>(h.module_handle()), "KERNEL32.dll", "CompareStringA",
                    reinterpret_cast<void*>(&counting_compare)));
    s.open(text);
    s.select_all();
    h.log.clear();
    sim::reset_operation_times();
    compare_string_calls = 0;
    const std::uint64_t t0 = sim::ticks();
    s.choose();
    const std::uint64_t t1 = sim::ticks();
    r.text_runs = compare_string_calls;
    r.total_ms = ms(t1 - t0);
    r.host_ms = ms(sim::total_operation_ticks());
    r.module_ms = r.total_ms - r.host_ms;

    // The phases, from the stamps of the calls that bound them.
    const auto& calls = h.log.calls();
    std::size_t copy = 0, freed = 0, finish = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].operation == "copy_text")
            copy = i;
        else if (copy && !freed && calls[i].operation == "free_block")
            freed = i;
        else if (freed && !finish &&
                 (calls[i].operation == "delete_text" || calls[i].operation == "xtx_op4"))
            finish = i;
        if (calls[i].is_host_operation())
            ++r.calls[calls[i].operation];
    }
    auto module_ticks = [&](std::size_t from, std::size_t to) {
        std::uint64_t inside = 0;
        for (std::size_t i = from + 1; i < to; ++i)
            inside += calls[i].leave_tick - calls[i].enter_tick;
        return calls[to].enter_tick - calls[from].leave_tick - inside;
    };
    r.ordering_ms = ms(module_ticks(copy, freed));
    r.moves_ms = ms(module_ticks(freed, finish));
    r.cut_paste = r.calls["do_command"] / 2;
    const auto& times = sim::operation_times();
    if (times.count("do_command") && times.at("do_command").calls)
        r.cut_paste_us = 1e6 * static_cast<double>(times.at("do_command").ticks) /
                         sim::ticks_per_second() /
                         static_cast<double>(times.at("do_command").calls);
    r.peak = h.world.memory.peak_bytes();
    r.expected_peak = 2 * 120004 + static_cast<std::int64_t>(text.size()) + 1;
    const std::string after = h.world.current_box()->text.text();

    // The comparisons the sort made, and what they cost against CompareStringA over the same two
    // whole lines, side by side.
    replay rp(text);
    r.same_as_replay = rp.sorted == after;
    r.comparisons = rp.comparisons;
    r.paragraphs = rp.table.lines;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    volatile int sink = 0;
    const int rounds = rp.pairs.size() > 1000000 ? 3 : 7;
    std::uint64_t ours = 0, platform = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::uint64_t a = best_of(1, [&] {
            int n = 0;
            for (const auto& [x, y] : rp.pairs)
                n += rp.compare(bytes, x, y);
            sink = sink + n;
        });
        const std::uint64_t b = best_of(1, [&] {
            int n = 0;
            for (const auto& [x, y] : rp.pairs)
                n += CompareStringA(
                    LOCALE_USER_DEFAULT, SORT_STRINGSORT,
                    text.data() + rp.starts[static_cast<std::size_t>(x)], rp.table.length_of(x),
                    text.data() + rp.starts[static_cast<std::size_t>(y)], rp.table.length_of(y));
            sink = sink + n;
        });
        ours = round ? std::min(ours, a) : a;
        platform = round ? std::min(platform, b) : b;
    }
    r.comparison_overhead =
        platform ? static_cast<double>(ours) / static_cast<double>(platform) : 0;
    return r;
}

// The table work of one move against one plain pass over the same entries.
double table_update_ratio(const std::string& text) {
    replay rp(text);
    std::vector<std::int32_t> starts(rp.starts.begin(), rp.starts.end());
    const std::int32_t n = rp.table.lines;
    std::mt19937 random(5);
    constexpr int passes = 3000;
    std::vector<std::int32_t> below(passes);
    for (int& e : below)
        e = starts[random() % static_cast<unsigned>(n)];
    const std::uint64_t update = best_of(5, [&] {
        for (int i = 0; i < passes; ++i)
            ordalis::shift_line_starts(starts.data(), n, below[static_cast<std::size_t>(i)], 1);
    });
    const std::uint64_t plain = best_of(5, [&] {
        for (int i = 0; i < passes; ++i) {
            std::int32_t* p = starts.data();
            for (std::int32_t h = 0; h < n + 1; ++h)
                p[h] += 1;
            asm volatile("" ::: "memory"); // one pass per move, not one merged pass
        }
    });
    return static_cast<double>(update) / static_cast<double>(plain);
}

std::vector<std::string> sorted_lines(const std::vector<std::string>& lines) {
    replay rp(joined(lines));
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < rp.table.lines; ++k) {
        const std::int32_t line = rp.order[static_cast<std::size_t>(k)];
        out.push_back(lines[static_cast<std::size_t>(line)]);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const std::string out_dir = argc > 1 ? std::string(argv[1]) + "/" : "";
    const std::string module = sim::beside_program("Ordalis.xnt");

    std::vector<result> results;
    for (int size : {300, 3000, 30000}) {
        const std::vector<std::string> random_lines =
            bench::paragraphs(size, 1000u + static_cast<unsigned>(size));
        const std::vector<std::string> ordered = sorted_lines(random_lines);
        std::vector<std::string> reversed(ordered.rbegin(), ordered.rend());
        std::vector<std::string> equal;
        for (int i = 0; i < size; ++i)
            equal.push_back(random_lines[static_cast<std::size_t>(i % 7)]);
        for (const auto& [shape, lines] :
             std::vector<std::pair<std::string, std::vector<std::string>>>{{"random", random_lines},
                                                                           {"sorted", ordered},
                                                                           {"reversed", reversed},
                                                                           {"many equal", equal}}) {
            const char* only = std::getenv("ORDALIS_BENCH_ONLY");
            if (only && shape + ":" + std::to_string(size) != only)
                continue;
            std::fprintf(stderr, "bench: %s, %d paragraphs\n", shape.c_str(), size);
            results.push_back(run(module, shape, joined(lines)));
        }
    }
    {
        // Hard for Shell's gaps: the smaller half on the even places, the larger on the odd ones.
        const std::vector<std::string> ordered = sorted_lines(bench::paragraphs(16384, 77));
        std::vector<std::string> hard(ordered.size());
        for (std::size_t i = 0; i < ordered.size() / 2; ++i) {
            hard[2 * i] = ordered[i];
            hard[2 * i + 1] = ordered[ordered.size() / 2 + i];
        }
        std::fprintf(stderr, "bench: interleaved halves, 16384 paragraphs\n");
        results.push_back(run(module, "interleaved halves", joined(hard)));
    }
    const double update_ratio = table_update_ratio(joined(bench::paragraphs(30000, 31000)));

    std::string md =
        "| shape | paragraphs | command ms | module ms | ordering ms | moves ms | host ms | "
        "comparisons | CompareStringA | cut/paste pairs | one cut or paste us | peak bytes | "
        "comparison overhead "
        "|\n|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    std::string csv =
        "shape,paragraphs,command_ms,module_ms,ordering_ms,moves_ms,host_ms,comparisons,"
        "compare_string_calls,cut_paste_pairs,cut_or_paste_us,peak_bytes,expected_peak_bytes,"
        "comparison_overhead,result_as_module_library\n";
    bool targets = true;
    std::string notes;
    char line[512];
    for (const result& r : results) {
        std::snprintf(line, sizeof line,
                      "| %s | %d | %.1f | %.1f | %.1f | %.1f | %.1f | %llu | %llu | %llu | %.2f | "
                      "%lld | %.3f |\n",
                      r.shape.c_str(), r.paragraphs, r.total_ms, r.module_ms, r.ordering_ms,
                      r.moves_ms, r.host_ms, static_cast<unsigned long long>(r.comparisons),
                      static_cast<unsigned long long>(r.text_runs),
                      static_cast<unsigned long long>(r.cut_paste), r.cut_paste_us,
                      static_cast<long long>(r.peak), r.comparison_overhead);
        md += line;
        std::snprintf(line, sizeof line,
                      "%s,%d,%.3f,%.3f,%.3f,%.3f,%.3f,%llu,%llu,%llu,%.3f,%lld,%lld,%.4f,%s\n",
                      r.shape.c_str(), r.paragraphs, r.total_ms, r.module_ms, r.ordering_ms,
                      r.moves_ms, r.host_ms, static_cast<unsigned long long>(r.comparisons),
                      static_cast<unsigned long long>(r.text_runs),
                      static_cast<unsigned long long>(r.cut_paste), r.cut_paste_us,
                      static_cast<long long>(r.peak), static_cast<long long>(r.expected_peak),
                      r.comparison_overhead, r.same_as_replay ? "yes" : "no");
        csv += line;
        auto miss = [&](const std::string& what) {
            targets = false;
            notes += "- " + r.shape + ", " + std::to_string(r.paragraphs) + " paragraphs: " + what +
                     "\n";
        };
        if (r.cut_paste + 1 > static_cast<std::uint64_t>(std::max(r.paragraphs, 1)))
            miss("more cut/paste pairs than lines - 1");
        if (r.peak != r.expected_peak)
            miss("peak memory " + std::to_string(r.peak) + ", expected " +
                 std::to_string(r.expected_peak));
        if (!r.same_as_replay)
            miss("the module's result differs from its library's replay");
        if (r.comparison_overhead > 1.10)
            miss("comparison overhead " + std::to_string(r.comparison_overhead) + " > 1.10");
        if (r.paragraphs == 30000 && r.shape == "random" && r.host_ms >= r.module_ms)
            miss("host time " + std::to_string(r.host_ms) + " ms not below module time " +
                 std::to_string(r.module_ms) + " ms");
    }
    std::snprintf(
        line, sizeof line,
        "\nTable update per move against one plain pass over the same 30001 entries: %.2f "
        "(target at most 2).\n",
        update_ratio);
    md += line;
    if (update_ratio > 2)
        notes += "- table update ratio " + std::to_string(update_ratio) + " > 2\n";
    md += notes.empty() ? "\nAll targets met.\n" : "\nTargets missed:\n" + notes;
    (void)targets;
    std::fputs(md.c_str(), stdout);
    std::ofstream(out_dir + "results.md") << md;
    std::ofstream(out_dir + "results.csv") << csv;
    return 0;
}
