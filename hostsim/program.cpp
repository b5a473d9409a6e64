/*
 * Turns command-line arguments into one run of the simulated host: it loads the module, converts
 * the input to a story, selects the wanted lines, then checks their order or has the module sort
 * them and writes the text out. Reports and messages are gathered in a program_result for the
 * caller, while a named output file is written directly. The order of steps matters: the locale
 * hook needs the loaded module, and the selection needs the opened text box.
 */
#include "program.h"

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <map>
#include <new>
#include <optional>

#include "file_io.h"
#include "op_timing.h"
#include "options.h"
#include "order_check.h"
#include "paragraphs.h"
#include "progress.h"
#include "session.h"
#include "simulator.h"
#include "text_file.h"
#include "unicode.h"
#include "user_locale.h"

namespace sim {

namespace {

// The module's line table takes at most this many paragraphs in one sort.
constexpr std::int64_t module_sort_limit = 30000;

program_result fail(const std::string& message, int status) {
    return {status, {}, "hostsim: " + message + "\n"};
}

// Reads the stage one result without a test, so h.activate() has to come first.
std::string requests_report(const host& h) {
    std::string out = "activation: stage one " + std::to_string(*h.stage_one_result);
    if (h.stage_two_result)
        out += ", stage two " + std::to_string(*h.stage_two_result);
    out += "\ncallback tables requested: " + std::to_string(h.tables().size()) + "\n";
    for (const served_table& t : h.tables())
        out += "  " + code_name(t.request.code) + " count " + std::to_string(t.request.count) +
               (t.entries ? "" : " (refused)") + "\n";
    out += "event handlers registered:";
    for (const handler_registration& r : h.handlers())
        out += " " + std::to_string(r.event);
    out += "\n";
    const auto differences = h.request_differences();
    for (const std::string& d : differences)
        out += "request check: " + d + "\n";
    out += std::string("request check: ") +
           (differences.empty() ? "all requests as the host expects" : "DIFFERENCES") + "\n";
    return out;
}

double milliseconds(std::uint64_t ticks) {
    return 1000.0 * static_cast<double>(ticks) / ticks_per_second();
}

// host is the part of sort that was spent in host operations, not a further span to add to it.
struct run_times {
    std::uint64_t read = 0, sort = 0, host = 0, write = 0;
};

// The host calls of the record from `first` on, by operation, and where the time went.
std::string stats_report(const host& h, std::size_t first, const run_times& t) {
    std::map<std::string, int> counts;
    const auto& calls = h.log.calls();
    // Starting at first leaves out the calls recorded before the selection was made.
    for (std::size_t i = first; i < calls.size(); ++i)
        if (calls[i].is_host_operation())
            ++counts[calls[i].operation];
    std::string out = "host calls by operation:\n";
    for (const auto& [op, n] : counts)
        out += "  " + op + " " + std::to_string(n) + "\n";
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    char text[512];
    // Two do_command calls count as one moved line, so 10 of them print as 5. MB here means a
    // million bytes.
    std::snprintf(text, sizeof text,
                  "lines moved: %d\n"
                  "time: %.3f ms in the sort: %.3f ms in the module, %.3f ms in the host\n"
                  "reading and converting the file: %.3f ms; converting and writing: %.3f ms\n"
                  "peak memory: %.1f MB in the process, %.1f MB from the host's allocator\n",
                  counts.count("do_command") ? counts["do_command"] / 2 : 0, milliseconds(t.sort),
                  milliseconds(t.sort - t.host), milliseconds(t.host), milliseconds(t.read),
                  milliseconds(t.write), static_cast<double>(memory.PeakWorkingSetSize) / 1e6,
                  static_cast<double>(h.world.memory.peak_bytes()) / 1e6);
    return out + text;
}

std::string cap_note(std::int64_t first_line, std::int64_t paragraphs) {
    const std::int64_t left = paragraphs - module_sort_limit;
    return "hostsim: the module sorts at most 30000 paragraphs at a time: it sorted lines " +
           std::to_string(first_line) + " to " +
           std::to_string(first_line + module_sort_limit - 1) + " and left the " +
           std::to_string(left) + (left == 1 ? " line" : " lines") + " from line " +
           std::to_string(first_line + module_sort_limit) + " on in place\n";
}

// Without --decimal, out stays empty and that counts as success. With it, --thousands must be set
// too, since both values are dereferenced.
bool separators(const options& o, unsigned code_page, std::optional<number_format_record>& out,
                std::string& error) {
    if (!o.decimal)
        return true;
    char decimal = 0, thousands = 0;
    for (auto [name, value, byte] : {std::tuple{"--decimal", *o.decimal, &decimal},
                                     std::tuple{"--thousands", *o.thousands, &thousands}}) {
        if (!to_host_character(value, code_page, *byte)) {
            error = std::string(name) + " " + value + " (" + code_point_name(to_utf16(value), 0) +
                    ") does not fit the host's code page " + std::to_string(code_page);
            return false;
        }
    }
    out = number_format_record{decimal, thousands};
    return true;
}

program_result run(const std::vector<std::string>& args, const program_io& io) {
    options o;
    std::string error;
    // An empty string from parse_options means success, and "help" stands for a request for the
    // usage text, which goes to standard output with status 0.
    if (error = parse_options(args, o); !error.empty()) {
        if (error == "help")
            return {0, usage, {}};
        return fail(error + " (hostsim --help tells more)", exit_usage);
    }
    user_locale locale;
    std::optional<number_format_record> number_format;
    if (!find_user_locale(o.locale, locale, error) ||
        !separators(o, locale.code_page, number_format, error))
        return fail(error, exit_usage);
    const int trouble = o.check ? exit_check_trouble : exit_trouble;

    host h;
    h.time_operations = o.stats;
    if (error = h.load(o.module); !error.empty())
        return fail(error, trouble);
    // The module handle exists once the load has succeeded, and the imports must be replaced
    // before the module is activated or sorts, or its first comparisons would use the other
    // locale.
    if (!give_module_locale(static_cast<HMODULE>(h.module_handle()), locale))
        return fail("--locale " + o.locale + ": " + o.module +
                        " compares no text through the platform, so it cannot be given a locale",
                    trouble);
    session s(h);
    if (o.requests) {
        h.activate();
        // An absent stage two result compares unequal to 0u, so a module that got no further than
        // stage one gives status 1.
        program_result r{h.request_differences().empty() && h.stage_two_result == 0u ? 0 : 1,
                         requests_report(h),
                         {}};
        if (o.trace)
            r.err = h.log.to_string();
        return r;
    }

    run_times times;
    std::uint64_t t0 = o.stats ? ticks() : 0;
    const std::string name = o.input == "-" ? "standard input" : o.input;
    const std::string check_name = o.input;
    std::string bytes;
    // With "-" and no read_input callback the input is an empty text, not an error.
    const bool read = o.input != "-"  ? read_input(o.input, bytes, error)
                      : io.read_input ? io.read_input(bytes, error)
                                      : true;
    if (!read)
        return fail(error, trouble);
    story text;
    file_format format;
    if (!file_to_story(bytes, locale.code_page, text, format, error))
        return fail(name + ": " + error, trouble);
    // Swapping with a temporary frees the buffer, where clear() would keep its capacity.
    std::string().swap(bytes); // gone before the module's copy of the text comes
    if (o.stats)
        times.read = ticks() - t0;

    h.world.number_format.record = number_format;
    if (error = s.start(o.language); !error.empty())
        return fail(error, trouble);
    const std::int32_t length = text.length();
    std::int32_t from = 0, to = length;
    std::int64_t first_line = 1;
    if (o.lines) {
        const auto [a, b] = *o.lines;
        const std::int64_t total = count_paragraphs(text, 0, length);
        if (b > total)
            return fail("--lines " + std::to_string(a) + "-" + std::to_string(b) +
                            ": the file has fewer paragraphs (" + std::to_string(total) + ")",
                        trouble);
        from = after_breaks(text, 0, length, a - 1);
        to = after_breaks(text, from, length, b - a + 1);
        first_line = a;
    }
    // The story moves into the session here; from now on the text to read is box.text.
    text_box& box = s.open(std::move(text));

    program_result r;
    const std::size_t first_call = h.log.calls().size();
    const std::int64_t paragraphs = count_paragraphs(box.text, from, to);
    s.select(from, to);
    if (!s.item_enabled()) {
        r = fail("the menu item is disabled: the selection is empty, so there is nothing to sort",
                 trouble);
    } else if (o.check) {
        r = check_order(h, s, {check_name, from, to, first_line, locale.code_page, !o.trace});
    } else {
        if (o.stats) {
            // Cleared right before the sort, so that the host's share covers the sort alone.
            reset_operation_times();
            t0 = ticks();
        }
        if (io.progress) {
            // The progress line keeps to the module's limit too: of 45000 selected paragraphs it
            // expects 30000.
            progress_line line(io.progress, h.world.last_paste, from,
                               after_breaks(box.text, from, to, module_sort_limit),
                               std::min(paragraphs, module_sort_limit));
            wall_clock every_second(std::chrono::seconds(1));
            progress_clock& clock = io.progress_clock ? *io.progress_clock : every_second;
            // The callback holds a reference to a clock that may live in this block, so it is
            // cleared before the block ends.
            h.world.after_paste = [&clock] { clock.pasted(); };
            clock.start([&line](std::int64_t seconds) { line.show(seconds); });
            s.choose();
            // The clock has to stop before the wipe, or a tick could draw the line again.
            clock.stop();
            h.world.after_paste = nullptr;
            line.wipe();
        } else {
            s.choose();
        }
        if (o.stats) {
            times.sort = ticks() - t0;
            times.host = total_operation_ticks();
            t0 = ticks();
        }
        bool written = false;
        if (o.output.empty() || o.output == "-") {
            // Without a write_output callback the converted parts collect in r.out for the caller.
            written = story_to_file(box.text, locale.code_page, format, [&](std::string_view part) {
                if (io.write_output)
                    return io.write_output(part, error);
                r.out += part;
                return true;
            });
        } else {
            replacing_file file(o.output);
            // commit() runs only when all parts were written; otherwise the target stays as it was
            // and the destructor of file removes the temporary.
            written = story_to_file(box.text, locale.code_page, format,
                                    [&](std::string_view part) { return file.write(part); }) &&
                      file.commit();
            error = file.error();
        }
        // This replaces r as a whole, so parts already collected in r.out are dropped.
        if (!written)
            r = fail(error, trouble);
        if (o.stats)
            times.write = ticks() - t0;
        if (written && paragraphs > module_sort_limit)
            r.err += cap_note(first_line, paragraphs);
        if (o.stats)
            r.err += stats_report(h, first_call, times);
    }
    for (const std::string& f : h.world.module_faults)
        r.err += "hostsim: the module did what the host does not allow: " + f + "\n";
    for (const std::string& leak : h.world.memory.leaks())
        r.err += "hostsim: " + leak + "\n";
    // A fault or a leak fails the run even when the text was sorted and written.
    if (!h.world.module_faults.empty() || !h.world.memory.leaks().empty())
        r.status = trouble;
    // The log goes in front, which leaves the messages at the end where they are easier to find.
    if (o.trace)
        r.err = h.log.to_string() + r.err;
    return r;
}

} // namespace

// Running out of memory inside run ends as a message and a status; other exceptions pass on to the
// caller.
program_result run_program(const std::vector<std::string>& args, const program_io& io) {
    try {
        return run(args, io);
    } catch (const std::bad_alloc&) {
        return fail("not enough memory (the host is a 32-bit program)", exit_trouble);
    }
}

} // namespace sim
