#include "case_run.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "model/op_timing.h"
#include "model/session.h"
#include "model/simulator.h"
#include "order/line_keys.h"
#include "plain_method.h"
#include "probes/heap_watch.h"
#include "probes/import_hook.h"

namespace bench {

namespace {

double ms(double ticks) {
    return 1000.0 * ticks / sim::ticks_per_second();
}

// One LCMapStringA call as the module made it, to be made again alone.
struct map_call {
    LCID locale;
    DWORD flags;
    std::string source;
    int length; // -1: up to the source's terminating zero
    int room;
};

// The platform's locale calls, counted wherever they are put in an import table; and while
// `recording` is set, the module's LCMapStringA calls kept (in a run that is not timed).
decltype(&CompareStringA) real_compare = nullptr;
decltype(&LCMapStringA) real_map = nullptr;
std::uint64_t compare_string_calls = 0, map_string_calls = 0;
std::vector<map_call>* recording = nullptr;

int WINAPI counting_compare(LCID l, DWORD f, LPCSTR a, int na, LPCSTR b, int nb) {
    ++compare_string_calls;
    return real_compare(l, f, a, na, b, nb);
}
int WINAPI counting_map(LCID l, DWORD f, LPCSTR s, int n, LPSTR key, int room) {
    ++map_string_calls;
    if (recording)
        recording->push_back({l, f,
                              n < 0 ? std::string(s) : std::string(s, static_cast<std::size_t>(n)),
                              n < 0 ? -1 : n, room});
    return real_map(l, f, s, n, key, room);
}

// The module's locale calls counted for the owner's life.
struct locale_counting {
    import_hook<decltype(CompareStringA)> compare;
    import_hook<decltype(LCMapStringA)> map;

    explicit locale_counting(HMODULE module)
        : compare(module, "KERNEL32.dll", "CompareStringA", &counting_compare),
          map(module, "KERNEL32.dll", "LCMapStringA", &counting_map) {
        real_compare = compare.original();
        real_map = map.original();
    }
};

// The listed codes of the skip-name build's names, and the codes put on the story.
constexpr char16_t bullet = 7, numbering = 8, plain_code = 1;

bool listed(char16_t code) {
    return code == bullet || code == numbering;
}

// The two strings always have the same length, so an index into the text is also an index into the
// codes.
struct story_input {
    std::string text;
    std::u16string codes; // one per character
};

// The generator starts from a fixed seed, so the module and the first method get exactly the same
// codes in every round.
story_input story_of(const bench_case& c) {
    story_input s;
    std::mt19937 random(11);
    for (const std::string& line : c.lines) {
        // The paragraph mark appended below has a code as well.
        const std::size_t length = line.size() + 1;
        std::u16string codes(length, plain_code);
        if (c.skip) {
            const unsigned kind = random() % 16;
            // Of the sixteen kinds, 0 codes the whole paragraph with its mark, 1, 3 and 5 code two
            // characters, 2 and 4 code one, and 6 to 15 leave the line as it is.
            const std::size_t coded = kind == 0 ? length : kind < 6 ? 1 + kind % 2 : 0;
            // The smaller value matters for an empty line: it has only its paragraph mark, so two
            // coded characters would run past the end of its codes.
            for (std::size_t i = 0; i < std::min(coded, length); ++i)
                codes[i] = random() % 2 ? bullet : numbering;
        }
        s.text += line + "\r";
        s.codes += codes;
    }
    return s;
}

// The first method over the whole text as its region: line table, order, moves.
struct reference {
    // Both have the table's full capacity, whatever the length of the text. The table points into
    // them, so a reference must not be copied: the copy's table would still use the vectors of the
    // first.
    std::vector<std::int32_t> starts, order;
    ordalis::line_table table{};
    // Borrowed from the caller's text, which must outlive this object and stay unchanged.
    const unsigned char* bytes;
    ordalis::comparison_rules rules; // the host's default number format

    // The pointers are set before the table is built, since building writes through them.
    explicit reference(const std::string& text, bool skip_mode = false)
        : starts(ordalis::line_table_entries), order(ordalis::line_table_entries),
          bytes(reinterpret_cast<const unsigned char*>(text.data())) {
        rules.skip_mode = skip_mode;
        table = {starts.data(), order.data()};
        table.build(bytes, static_cast<std::int32_t>(text.size()));
    }
    // Compares what remains of each line after its prefix. A prefix may be as long as the line,
    // which leaves a length of 0, but never longer.
    bool plain_after(std::int32_t a, std::int32_t skip_a, std::int32_t b,
                     std::int32_t skip_b) const {
        return ordalis::compare_lines(bytes + starts[static_cast<std::size_t>(a)] + skip_a,
                                      table.length_of(a) - skip_a,
                                      bytes + starts[static_cast<std::size_t>(b)] + skip_b,
                                      table.length_of(b) - skip_b, rules);
    }
};

// What the host's probes find at the start of each line.
std::vector<std::int32_t> skipped_prefixes(const reference& r, const story_input& s, bool skip) {
    // Without skip codes the loop does not run and every prefix is 0.
    std::vector<std::int32_t> out(static_cast<std::size_t>(r.table.lines), 0);
    for (std::int32_t line = 0; skip && line < r.table.lines; ++line) {
        const std::int32_t from = r.starts[static_cast<std::size_t>(line)];
        std::int32_t& m = out[static_cast<std::size_t>(line)];
        // The length is tested first, so a line coded throughout stops at its own end and does not
        // read on into the next one.
        while (m < r.table.length_of(line) && listed(s.codes[static_cast<std::size_t>(from + m)]))
            ++m;
    }
    return out;
}

// The answers, the host calls and the text that the module must reproduce, from the first
// method; with them every comparison of the module's own method is checked against the first's.
struct expected_run {
    std::vector<std::int32_t> order; // the place of every line
    std::vector<plain::move> moves;
    std::vector<std::int32_t> probes; // positions of the one-character probe selections
    std::string sorted;
    std::vector<std::pair<std::int32_t, std::int32_t>> sample; // pairs compared, for the overhead
    std::vector<bool> answers; // of every comparison, in the sort's order
};

expected_run replay(const std::string& text, const story_input& s, bool skip, case_result& out) {
    expected_run e;
    reference r(text, skip);
    const std::vector<std::int32_t> skipped = skipped_prefixes(r, s, skip);
    ordalis::line_keys keys(r.bytes, r.table, r.rules);
    constexpr std::size_t sample_size = 1 << 20;
    std::mt19937_64 random(3);
    auto probe = [&](std::int32_t line) {
        const std::int32_t from = r.starts[static_cast<std::size_t>(line)];
        const std::int32_t m = skipped[static_cast<std::size_t>(line)];
        const std::int32_t probed = m < r.table.length_of(line) ? m + 1 : m;
        for (std::int32_t i = 0; i < probed; ++i)
            e.probes.push_back(from + i);
    };
    ordalis::shell_sort(r.order.data(), r.table.lines, [&](std::int32_t a, std::int32_t b) {
        if (skip) {
            probe(a);
            probe(b);
        }
        // Reservoir sampling: every pair compared has the same chance to be kept.
        if (e.sample.size() < sample_size)
            e.sample.emplace_back(a, b);
        else if (const std::uint64_t k = random() % (out.comparisons + 1); k < sample_size)
            e.sample[k] = {a, b};
        ++out.comparisons;
        const std::int32_t skip_a = skipped[static_cast<std::size_t>(a)];
        const std::int32_t skip_b = skipped[static_cast<std::size_t>(b)];
        const bool answer = r.plain_after(a, skip_a, b, skip_b);
        out.differing_answers += keys.belongs_after(a, skip_a, b, skip_b) != answer;
        e.answers.push_back(answer);
        return answer;
    });
    out.paragraphs = r.table.lines;
    e.order.assign(r.order.begin(), r.order.begin() + r.table.lines);
    for (std::int32_t k = 0; k < r.table.lines; ++k) {
        const std::int32_t line = r.order[static_cast<std::size_t>(k)];
        e.sorted += text.substr(static_cast<std::size_t>(r.starts[static_cast<std::size_t>(line)]),
                                static_cast<std::size_t>(r.table.length_of(line)));
    }
    e.moves = plain::moves_of(r.table);
    return e;
}

// Time of fn() in ticks, the best of `rounds`.
template <typename F>
std::uint64_t best_of(int rounds, F fn) {
    // The largest value, so the first measured time replaces it.
    std::uint64_t best = ~0ull;
    for (int k = 0; k < rounds; ++k) {
        const std::uint64_t t0 = sim::ticks();
        fn();
        best = std::min(best, sim::ticks() - t0);
    }
    return best;
}

// compare_lines against CompareStringA over the same two whole lines, on the sampled pairs, the
// best of each in interleaved rounds, so that both meet the machine as it is.
double comparison_overhead(const std::string& text, const expected_run& e) {
    reference r(text);
    // Writing the sums to a volatile variable keeps the optimizer from dropping comparisons whose
    // results nobody uses.
    volatile int sink = 0;
    // A full sample has 1048576 pairs and gets three rounds; a smaller one is quicker to repeat
    // and gets seven.
    const int rounds = e.sample.size() > 1000000 ? 3 : 7;
    const auto by_compare_lines = [&] {
        int n = 0;
        for (const auto& [a, b] : e.sample)
            n += r.plain_after(a, 0, b, 0);
        sink = sink + n;
    };
    const auto by_platform = [&] {
        int n = 0;
        for (const auto& [a, b] : e.sample)
            n += CompareStringA(
                LOCALE_USER_DEFAULT, SORT_STRINGSORT,
                text.data() + r.starts[static_cast<std::size_t>(a)], r.table.length_of(a),
                text.data() + r.starts[static_cast<std::size_t>(b)], r.table.length_of(b));
        sink = sink + n;
    };
    std::uint64_t ours = ~0ull, platform = ~0ull;
    // One pass of each in turn, so that a slow stretch of the machine does not fall on one side
    // alone.
    for (int k = 0; k < rounds; ++k) {
        ours = std::min(ours, best_of(1, by_compare_lines));
        platform = std::min(platform, best_of(1, by_platform));
    }
    // 1.05 means that compare_lines took 5% longer. A platform time of zero, possible with very
    // few pairs, gives 0 and not a division by zero.
    return platform ? static_cast<double>(ours) / static_cast<double>(platform) : 0;
}

// The module's LCMapStringA calls made again, alone, in this process: the platform's own cost of
// the module's keys, in milliseconds.
double platform_keys_ms(const std::vector<map_call>& calls) {
    int room = 1;
    for (const map_call& c : calls)
        room = std::max(room, c.room);
    std::vector<char> key(static_cast<std::size_t>(room));
    volatile int sink = 0;
    return ms(static_cast<double>(best_of(1, [&] {
        int n = 0;
        for (const map_call& c : calls)
            n += LCMapStringA(c.locale, c.flags, c.source.c_str(), c.length,
                              c.room ? key.data() : nullptr, c.room);
        sink = sink + n;
    })));
}

// Shell's loop over the lines with every answer known: the gaps, the comparisons' order and the
// exchanges that every run of this sort makes, each comparison a bit read, in milliseconds.
double shell_loop_ms(std::int32_t lines, const expected_run& e) {
    std::vector<std::int32_t> order(static_cast<std::size_t>(lines));
    for (std::int32_t i = 0; i < lines; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::size_t next = 0;
    return ms(static_cast<double>(best_of(1, [&] {
        ordalis::shell_sort(order.data(), lines,
                            [&](std::int32_t, std::int32_t) { return e.answers[next++]; });
    })));
}

// One pass over the text, four bytes a step: what finding the lines costs at the least, in
// milliseconds.
double text_pass_ms(const std::string& text) {
    volatile std::uint32_t sink = 0;
    return ms(static_cast<double>(best_of(1, [&] {
        std::uint32_t x = 0;
        std::size_t i = 0;
        for (; i + 4 <= text.size(); i += 4) {
            std::uint32_t w = 0;
            std::memcpy(&w, text.data() + i, sizeof w);
            x ^= w;
        }
        for (; i < text.size(); ++i)
            x ^= static_cast<unsigned char>(text[i]);
        sink = x;
    })));
}

// The calls of the record from `first` to `last`, both excluded, that the module made.
std::size_t calls_between(const std::vector<sim::host_call>& calls, std::size_t first,
                          std::size_t last) {
    // Between calls 10 and 14 it looks at 11, 12 and 13; neighbouring calls give 0.
    std::size_t n = 0;
    for (std::size_t i = first + 1; i < last; ++i)
        n += calls[i].is_host_operation();
    return n;
}

// The module's time from the return of call `from` to the start of call `to`, less the host's.
double module_ticks(const std::vector<sim::host_call>& calls, std::size_t from, std::size_t to) {
    std::uint64_t inside = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        inside += calls[i].leave_tick - calls[i].enter_tick;
    // One stamping cost is added to those of the calls between, for the end of `from` and the
    // beginning of `to`. If `from` leaves at 1000, `to` enters at 1500, two operations of 100
    // ticks lie between and stamping costs 10, then 500 - 200 - 3 × 10 = 270 ticks are the
    // module's.
    return static_cast<double>(calls[to].enter_tick - calls[from].leave_tick - inside) -
           static_cast<double>(calls_between(calls, from, to) + 1) * stamp_overhead_ticks();
}

// Checks one module's run against the first method's reference; `run` names the round and the
// module in what is reported.
void check_run(const sim::simulated_host& h, const sim::heap_watch& heap, const expected_run& e,
               const std::string& text, const std::string& run, case_result& out) {
    auto mismatch = [&](const std::string& what) { out.mismatches.push_back(run + ": " + what); };
    std::vector<plain::move> moves;
    std::vector<std::int32_t> probes;
    const auto& calls = h.log.calls();
    bool ordering = false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const sim::host_call& c = calls[i];
        if (c.operation == "copy_text")
            ordering = true;
        else if (c.operation == "free_block")
            ordering = false;
        else if (ordering && c.operation == "set_text_selection" && c.args[2] == 0)
            probes.push_back(static_cast<std::int32_t>(c.args[0]));
        else if (c.operation == "do_command" && i >= 2 && c.args[0] == 203)
            moves.push_back({static_cast<std::int32_t>(calls[i - 2].args[0]),
                             static_cast<std::int32_t>(calls[i - 2].args[1]), -1});
        else if (c.operation == "do_command" && !moves.empty() && c.args[0] == 205)
            moves.back().at = static_cast<std::int32_t>(calls[i - 1].args[0]);
    }
    if (moves != e.moves)
        mismatch("cut and paste positions differ from the first method's");
    if (probes != e.probes)
        mismatch("probes differ from the first method's");
    if (h.world.current_box()->text.text() != e.sorted)
        mismatch("the sorted text differs from the first method's");
    if (!h.world.module_faults.empty())
        mismatch("module fault: " + h.world.module_faults.front());
    out.expected_host_peak = 2 * 120004 + static_cast<std::int64_t>(text.size()) + 1;
    out.host_peak = h.world.memory.peak_bytes();
    if (out.host_peak != out.expected_host_peak)
        mismatch("host memory peak " + std::to_string(out.host_peak));
    if (!h.world.memory.leaks().empty())
        mismatch("host memory not given back");
    if (heap.live_blocks() != 0 || !heap.faults().empty())
        mismatch("the module's heap memory not given back");
    out.cut_paste = moves.size();
    out.probes = probes.size();
}

// The module's own bookkeeping of the moves for the order `e` gives: place_lines with moves that
// reach no host, the best of three.
double bookkeeping_ms(const std::string& text, const expected_run& e) {
    reference r(text);
    volatile std::int32_t sink = 0;
    std::uint64_t best = ~0ull;
    for (int k = 0; k < 3; ++k) {
        // The table is built again and the order copied in for each round, as place_lines works on
        // the table itself; the clock starts only after this.
        r.table.build(r.bytes, static_cast<std::int32_t>(text.size()));
        std::copy(e.order.begin(), e.order.end(), r.order.begin());
        const std::uint64_t t0 = sim::ticks();
        // The moves arrive at a callback that only stores a number, so the time is that of working
        // out the positions. The store is volatile, so the work cannot be optimized away.
        ordalis::place_lines(r.table, 0,
                             [&](std::int32_t from, std::int32_t, std::int32_t) { sink = from; });
        best = std::min(best, sim::ticks() - t0);
    }
    return ms(static_cast<double>(best));
}

// Shell's sort of the lines by compare_lines (or by the module's keys, made inside the time),
// each line less the prefix the host's probes find, in this process and without the host.
double ordering_alone_ms(const story_input& s, const std::vector<std::int32_t>& skipped,
                         bool keys) {
    // In skip mode throughout, since run_case asks for this time only in the cases with skip
    // codes.
    reference r(s.text, true);
    // Both comparisons go through the same wrapper, so they differ in nothing but the method of
    // comparing.
    auto sort_by = [&](auto belongs_after) {
        ordalis::shell_sort(r.order.data(), r.table.lines, [&](std::int32_t a, std::int32_t b) {
            return belongs_after(a, skipped[static_cast<std::size_t>(a)], b,
                                 skipped[static_cast<std::size_t>(b)]);
        });
    };
    const std::uint64_t t0 = sim::ticks();
    if (keys) {
        // Made after the clock has started: the keys must earn back their own cost.
        ordalis::line_keys line_keys(r.bytes, r.table, r.rules);
        sort_by([&](std::int32_t a, std::int32_t skip_a, std::int32_t b, std::int32_t skip_b) {
            return line_keys.belongs_after(a, skip_a, b, skip_b);
        });
    } else {
        sort_by([&](std::int32_t a, std::int32_t skip_a, std::int32_t b, std::int32_t skip_b) {
            return r.plain_after(a, skip_a, b, skip_b);
        });
    }
    return ms(static_cast<double>(sim::ticks() - t0));
}

// The locale calls of one run of a module.
struct locale_calls {
    std::uint64_t compare_string = 0, sort_key = 0;
};

// One run of the module `name` (with "_skip" after it for the skip codes) in a host of its own.
module_round time_module(const std::string& module_folder, const std::string& name,
                         const bench_case& c, const story_input& s, const expected_run& e,
                         const std::string& run, case_result& out, locale_calls& locale,
                         std::int64_t& heap_peak) {
    sim::simulated_host h;
    h.time_operations = true;
    const std::string file = module_folder + name + (c.skip ? "_skip.xnt" : ".xnt");
    if (const std::string error = h.load(file); !error.empty()) {
        out.mismatches.push_back(run + ": " + error);
        return {};
    }
    sim::session session(h);
    session.start();
    const locale_counting counting(static_cast<HMODULE>(h.module_handle()));
    sim::heap_watch heap(h.module_handle());
    h.world.code_names = {{"Bullet", bullet}, {"Numbering", numbering}};
    sim::text_box& box = session.open(s.text);
    for (std::size_t i = 0; i < s.codes.size(); ++i)
        box.text.set_codes(static_cast<std::int32_t>(i), static_cast<std::int32_t>(i + 1),
                           s.codes[i]);
    session.select_all();
    h.log.clear();
    h.log.reserve(sim::sort_calls_per_paragraph * c.lines.size());
    sim::reset_operation_times();
    compare_string_calls = map_string_calls = 0;
    heap.reset_peak();

    const std::uint64_t t0 = sim::ticks();
    session.choose();
    const std::uint64_t t1 = sim::ticks();
    locale = {compare_string_calls, map_string_calls};

    const auto& calls = h.log.calls();
    std::size_t copy = 0, freed = 0, finish = 0, host_calls = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        host_calls += calls[i].is_host_operation();
        if (calls[i].operation == "copy_text")
            copy = i;
        else if (copy && !freed && calls[i].operation == "free_block")
            freed = i;
        else if (freed && !finish &&
                 (calls[i].operation == "delete_text" || calls[i].operation == "xtx_op4"))
            finish = i;
    }
    module_round r;
    r.command = ms(static_cast<double>(t1 - t0));
    r.host = ms(static_cast<double>(sim::total_operation_ticks()) +
                static_cast<double>(host_calls) * stamp_overhead_ticks());
    r.module = r.command - r.host;
    r.host_calls = host_calls;
    r.ordering = ms(module_ticks(calls, copy, freed));
    r.moves = ms(module_ticks(calls, freed, finish));
    check_run(h, heap, e, s.text, run, out);
    heap_peak = std::max(heap_peak, heap.peak_bytes());
    return r;
}

// Has the host's calling convention, so it can take the place of a host operation; its own work is
// next to nothing, which leaves the cost of the call and the stamps.
sim::word HOST_API do_nothing(std::int32_t x) {
    return static_cast<sim::word>(x);
}

} // namespace

// A host call through a timed entry against a plain call of the same function: what the stamping
// costs beyond what its stamps enclose.
double stamp_overhead_ticks() {
    // Measured on the first call and kept, so every round and the report use the same figure.
    static const double overhead = [] {
        using operation = sim::word(HOST_API*)(std::int32_t);
        sim::call_log log;
        using timed = sim::timed_operation<do_nothing>;
        timed::target = {"stamp calibration", &log, &sim::totals_of("stamp calibration")};
        // Volatile pointers force a real call each time; otherwise the direct loop could be
        // inlined or removed and the difference would be too large.
        volatile operation through_stamps = &timed::entry, direct = &do_nothing;
        constexpr int calls = 200000;
        double best = 1e30;
        for (int round = 0; round < 7; ++round) {
            sim::reset_operation_times();
            const std::uint64_t t0 = sim::ticks();
            for (int i = 0; i < calls; ++i)
                through_stamps(i);
            const std::uint64_t t1 = sim::ticks();
            const std::uint64_t stamped = sim::total_operation_ticks();
            for (int i = 0; i < calls; ++i)
                direct(i);
            const std::uint64_t t2 = sim::ticks();
            // If the stamped loop takes 3000000 ticks, 1000000 of them inside the stamps, and the
            // direct loop 400000, the remaining 1600000 over 200000 calls are 8 ticks a call.
            best = std::min(best, (static_cast<double>(t1 - t0) - static_cast<double>(stamped) -
                                   static_cast<double>(t2 - t1)) /
                                      calls);
        }
        sim::reset_operation_times();
        // Noise can push the difference below zero, and a negative cost would add time to the
        // module.
        return std::max(best, 0.0);
    }();
    return overhead;
}

// Sorts line numbers over a joined text and then picks the original strings by them. The numbers
// index `lines` directly, so no line may contain a carriage return itself, and the count must fit
// the line table.
std::vector<std::string> sorted_by_first_method(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r";
    reference r(text);
    ordalis::shell_sort(r.order.data(), r.table.lines,
                        [&](std::int32_t a, std::int32_t b) { return r.plain_after(a, 0, b, 0); });
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < r.table.lines; ++k)
        out.push_back(lines[static_cast<std::size_t>(r.order[static_cast<std::size_t>(k)])]);
    return out;
}

case_result run_case(const std::string& module_folder, const std::string& baseline_folder,
                     const bench_case& c, int rounds) {
    case_result out;
    out.shape = c.shape;
    out.skip = c.skip;
    const story_input s = story_of(c);
    const expected_run e = replay(s.text, s, c.skip, out);
    std::vector<std::int32_t> skipped;
    if (c.skip)
        skipped = skipped_prefixes(reference(s.text), s, true);
    for (int round = 0; round < rounds; ++round) {
        const std::string run = "round " + std::to_string(round + 1);
        locale_calls first{}, now{};
        std::int64_t first_heap_peak = 0;
        out.first.push_back(time_module(module_folder, "Ordalis_first", c, s, e,
                                        run + ", first method", out, first, first_heap_peak));
        if (first_heap_peak != 0)
            out.mismatches.push_back(run + ": the first method took memory of its own");
        if (!baseline_folder.empty()) {
            locale_calls before{};
            std::int64_t baseline_heap_peak = 0;
            out.baseline.push_back(time_module(baseline_folder, "Ordalis", c, s, e,
                                               run + std::string(", ") + baseline_commit, out,
                                               before, baseline_heap_peak));
            out.baseline_sort_key_calls = before.sort_key;
        }
        out.now.push_back(
            time_module(module_folder, "Ordalis", c, s, e, run, out, now, out.heap_peak));
        // The module makes no LCMapStringA call that the baseline did not: fewer where it finds
        // lines equal without their keys.
        if (!baseline_folder.empty() && now.sort_key > out.baseline_sort_key_calls)
            out.mismatches.push_back(run + ": LCMapStringA called " + std::to_string(now.sort_key) +
                                     " times, more than " +
                                     std::to_string(out.baseline_sort_key_calls) + " at " +
                                     baseline_commit);
        out.now.back().bookkeeping = bookkeeping_ms(s.text, e);
        if (c.skip) {
            out.first_ordering_alone.push_back(ordering_alone_ms(s, skipped, false));
            out.ordering_alone.push_back(ordering_alone_ms(s, skipped, true));
        }
        out.plain_compare_string_calls = first.compare_string;
        out.compare_string_calls = now.compare_string;
        out.sort_key_calls = now.sort_key;
    }
    out.comparison_overhead = comparison_overhead(s.text, e);

    // The floor: the module's LCMapStringA calls, kept in a run of their own that is not timed
    // (keeping them takes time), made again alone; Shell's loop with the answers known; one pass
    // over the text; in rounds, beside the moves' bookkeeping of every round.
    std::vector<map_call> keyed;
    recording = &keyed;
    locale_calls calls{};
    std::int64_t heap_peak = 0;
    time_module(module_folder, "Ordalis", c, s, e, "keys kept", out, calls, heap_peak);
    recording = nullptr;
    out.keyed_runs = keyed.size();
    for (int round = 0; round < rounds; ++round) {
        out.platform_keys.push_back(platform_keys_ms(keyed));
        out.shell_loop.push_back(shell_loop_ms(out.paragraphs, e));
        out.text_pass.push_back(text_pass_ms(s.text));
    }
    return out;
}

} // namespace bench
