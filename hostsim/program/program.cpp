#include "program.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>

#include "file_io.h"
#include "model/op_timing.h"
#include "model/session.h"
#include "model/simulator.h"
#include "model/unicode.h"
#include "module_version.h"
#include "option_table.h"
#include "options.h"
#include "order_check.h"
#include "paragraphs.h"
#include "probes/user_locale.h"
#include "program_name.h"
#include "progress.h"
#include "text_file.h"

namespace sim {

namespace {

constexpr char out_of_memory[] = "not enough memory (the host is a 32-bit program)";

program_result fail(const std::string& message, int status) {
    return {status, {}, program_message(message)};
}

std::string requests_report(const simulated_host& h) {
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

struct run_times {
    std::uint64_t read = 0, sort = 0, host = 0, write = 0;
};

// The host calls of the record from `first` on, by operation, and where the time went.
std::string stats_report(const simulated_host& h, std::size_t first, const run_times& t) {
    std::map<std::string, int> counts;
    const auto& calls = h.log.calls();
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
    return program_message("the module sorts at most " + std::to_string(module_sort_limit) +
                           " paragraphs at a time: it sorted lines " + std::to_string(first_line) +
                           " to " + std::to_string(first_line + module_sort_limit - 1) +
                           " and left the " + std::to_string(left) +
                           (left == 1 ? " line" : " lines") + " from line " +
                           std::to_string(first_line + module_sort_limit) + " on in place");
}

bool separators(const options& o, unsigned code_page, std::optional<number_format_record>& out,
                std::string& error) {
    if (!o.decimal)
        return true;
    char decimal = 0, thousands = 0;
    for (const auto& [id, value, byte] :
         {std::tuple{option_id::decimal, *o.decimal, &decimal},
          std::tuple{option_id::thousands, *o.thousands, &thousands}}) {
        if (!to_host_character(value, code_page, *byte)) {
            error = std::string(option_name(id)) + " " + value + " (" +
                    code_point_name(to_utf16(value), 0) + ") does not fit the host's code page " +
                    std::to_string(code_page);
            return false;
        }
    }
    out = number_format_record{decimal, thousands};
    return true;
}

// What the steps of a run share once the command line is read.
struct run_setup {
    const options& o;
    const program_io& io;
    user_locale locale;
    std::optional<number_format_record> number_format;
    int trouble = exit_trouble; // the status of a run that goes wrong
};

// The locale and the separators of the command line; false with a message when they are wrong.
bool choose_locale(run_setup& run, std::string& error) {
    if (!find_user_locale(run.o.locale, run.locale, error)) {
        error = std::string(option_name(option_id::locale)) + " " + error;
        return false;
    }
    return separators(run.o, run.locale.code_page, run.number_format, error);
}

// Loads the module into the host and gives it the run's locale, for the life of `locale`.
bool load_module(const run_setup& run, simulated_host& h, module_locale& locale,
                 std::string& error) {
    if (error = h.load(run.o.module); !error.empty())
        return false;
    locale = module_locale(static_cast<HMODULE>(h.module_handle()), run.locale);
    if (locale.given())
        return true;
    error = std::string(option_name(option_id::locale)) + " " + run.o.locale + ": " + run.o.module +
            " compares no text through the platform, so it cannot be given a locale";
    return false;
}

// --requests: activates the module and tells what it asked of the host.
program_result report_requests(const run_setup& run, simulated_host& h) {
    h.activate();
    program_result r{h.request_differences().empty() && h.stage_two_result == 0u ? 0 : 1,
                     requests_report(h),
                     {}};
    if (run.o.trace)
        r.err = h.log.to_string();
    return r;
}

// The name that messages give the text: a front end that read the file itself gives its name
// for the text on standard input; otherwise standard input is `otherwise`.
std::string text_name(const options& o, const char* otherwise) {
    if (o.input != "-")
        return o.input;
    return o.input_name.empty() ? otherwise : o.input_name;
}

// The input file, or standard input, as the host's story.
bool read_story(const run_setup& run, story& text, file_format& format, std::string& error) {
    const std::string name = text_name(run.o, "standard input");
    std::string bytes;
    const bool read = run.o.input != "-"  ? read_input(run.o.input, bytes, error)
                      : run.io.read_input ? run.io.read_input(bytes, error)
                                          : true;
    if (!read)
        return false;
    if (!file_to_story(bytes, run.locale.code_page, text, format, error)) {
        error = name + ": " + error;
        return false;
    }
    return true;
}

// The paragraphs to select: all of them, or those of --lines.
struct paragraph_range {
    std::int32_t from = 0, to = 0;
    std::int64_t first_line = 1; // the line number of the paragraph at `from`
    std::int64_t paragraphs = 0; // how many there are
};

bool choose_paragraphs(const options& o, const story& text, paragraph_range& out,
                       std::string& error) {
    const std::int32_t length = text.length();
    out = {0, length, 1, 0};
    if (!o.lines) {
        out.paragraphs = count_paragraphs(text, 0, length);
        return true;
    }
    const auto [a, b] = *o.lines;
    const std::int64_t total = count_paragraphs(text, 0, length);
    if (b > total) {
        error = std::string(option_name(option_id::lines)) + " " + std::to_string(a) + "-" +
                std::to_string(b) + ": the file has fewer paragraphs (" + std::to_string(total) +
                ")";
        return false;
    }
    out.from = after_breaks(text, 0, length, a - 1);
    out.to = after_breaks(text, out.from, length, b - a + 1);
    out.first_line = a;
    out.paragraphs = count_paragraphs(text, out.from, out.to);
    return true;
}

// Uses the module's menu item, with a progress line for a long sort.
void sort_selection(const run_setup& run, simulated_host& h, session& s,
                    const paragraph_range& range) {
    if (!run.io.progress || (!run.o.progress && run.io.progress_only_when_asked)) {
        s.choose();
        return;
    }
    progress_line line(run.io.progress, h.world.last_paste, range.from,
                       after_breaks(s.box().text, range.from, range.to, module_sort_limit),
                       std::min(range.paragraphs, module_sort_limit));
    wall_clock every_second(std::chrono::seconds(1));
    progress_clock& clock = run.io.progress_clock ? *run.io.progress_clock : every_second;
    h.world.after_paste = [&clock] { clock.pasted(); };
    clock.start([&line](std::int64_t seconds) { line.show(seconds); });
    s.choose();
    clock.stop();
    h.world.after_paste = nullptr;
    line.wipe();
}

// The sorted story to standard output; false with the reason when it fails.
bool write_story(const run_setup& run, const story& text, const file_format& format,
                 program_result& r, std::string& error) {
    return story_to_file(text, run.locale.code_page, format, [&](std::string_view part) {
        if (run.io.write_output)
            return run.io.write_output(part, error);
        r.out += part;
        return true;
    });
}

// The sort itself, timed for --stats, and its result written; the statistics count the calls
// recorded from `first_call` on.
program_result sort_and_write(const run_setup& run, simulated_host& h, session& s,
                              const paragraph_range& range, const file_format& format,
                              std::size_t first_call, run_times& times) {
    program_result r;
    const bool stats = run.o.stats;
    if (stats)
        reset_operation_times();
    std::uint64_t t0 = stats ? ticks() : 0;
    sort_selection(run, h, s, range);
    if (stats) {
        times.sort = ticks() - t0;
        times.host = total_operation_ticks();
        t0 = ticks();
    }
    // A module that broke the host's rules leaves no text to trust: the faults tell why.
    if (!h.world.module_faults.empty()) {
        if (stats)
            r.err += stats_report(h, first_call, times);
        return r;
    }
    std::string error;
    const bool written = write_story(run, s.box().text, format, r, error);
    if (!written)
        r = fail(error, run.trouble);
    if (stats)
        times.write = ticks() - t0;
    if (written && range.paragraphs > module_sort_limit)
        r.err += cap_note(range.first_line, range.paragraphs);
    if (stats)
        r.err += stats_report(h, first_call, times);
    return r;
}

// What the host caught the module doing, the rules of every menu choice among it.
void report_module_faults(const run_setup& run, const simulated_host& h, program_result& r) {
    for (const std::string& f : h.world.module_faults)
        r.err += program_message("the module did what the host does not allow: " + f);
    if (!h.world.module_faults.empty())
        r.status = run.trouble;
    if (run.o.trace)
        r.err = h.log.to_string() + r.err;
}

// Everything after the options: the host, the module, the text and the sort or the check.
program_result run_with(run_setup& run) {
    const options& o = run.o;
    std::string error;
    if (!choose_locale(run, error))
        return fail(error, exit_usage);
    simulated_host h;
    h.time_operations = o.stats;
    // Only --trace and --stats show the record of calls.
    h.log.keep_calls(o.trace || o.stats);
    module_locale locale; // goes before the module does
    if (!load_module(run, h, locale, error))
        return fail(error, run.trouble);
    session s(h);
    if (o.requests)
        return report_requests(run, h);

    run_times times;
    const std::uint64_t t0 = o.stats ? ticks() : 0;
    story text;
    file_format format;
    if (!read_story(run, text, format, error))
        return fail(error, run.trouble);
    if (o.stats)
        times.read = ticks() - t0;

    h.world.number_format.record = run.number_format;
    if (error = s.start(o.language); !error.empty())
        return fail(error, run.trouble);
    paragraph_range range;
    if (!choose_paragraphs(o, text, range, error))
        return fail(error, run.trouble);
    // Nobody looks at the view of the main job: it needs no display.
    h.world.views = view_surface::recording;
    s.open(std::move(text));
    // The record holds one sort's calls at a time, and a sort takes at most the module's limit.
    h.log.reserve(sort_calls_per_paragraph *
                  static_cast<std::size_t>(std::min(range.paragraphs, module_sort_limit)));
    const std::size_t first_call = h.log.calls().size();
    s.select(range.from, range.to);

    program_result r;
    if (!s.item_enabled())
        r = fail("the menu item is disabled: the selection is empty, so there is nothing to sort",
                 run.trouble);
    else if (o.check)
        r = check_order(h, s,
                        {text_name(o, "-"), range.from, range.to, range.first_line,
                         run.locale.code_page, !o.trace});
    else
        r = sort_and_write(run, h, s, range, format, first_call, times);
    report_module_faults(run, h, r);
    return r;
}

program_result run(const std::vector<std::string>& args, const program_io& io) {
    options o;
    const std::string error = parse_options(args, o);
    set_program_name(o.program_name);
    if (error == "help")
        return {0, "usage: " + program_name() + usage(), {}};
    if (!error.empty())
        return fail(error + " (" + program_name() + " " + option_name(option_id::help) +
                        " tells more)",
                    exit_usage);
    if (o.version)
        return version_report(o.module);
    run_setup setup{o, io, {}, {}, o.check ? exit_check_trouble : exit_trouble};
    // Every allocation of a run that fails, the host's story, the record and the reports alike,
    // ends here, with the text's name; so does anything else that the library throws.
    const std::string name = text_name(o, "standard input");
    try {
        return run_with(setup);
    } catch (const std::bad_alloc&) {
        return fail(name + ": " + out_of_memory, setup.trouble);
    } catch (const std::length_error&) {
        return fail(name + ": " + out_of_memory, setup.trouble);
    } catch (const std::exception& e) {
        return fail(name + ": " + e.what(), setup.trouble);
    }
}

} // namespace

program_result run_program(const std::vector<std::string>& args, const program_io& io) {
    try {
        return run(args, io);
    } catch (const std::bad_alloc&) {
        return fail(out_of_memory, exit_trouble);
    }
}

} // namespace sim
