#include "program.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "beside_program.h"
#include "session.h"
#include "simulator.h"
#include "text_file.h"

namespace sim {

namespace {

constexpr char usage[] =
    "usage: hostsim [options] FILE\n"
    "Sorts the paragraphs of a UTF-8 text file with an extension module in the simulated host\n"
    "and writes the result to standard output.\n"
    "  --module FILE       the module to load (default: Ordalis.xnt beside hostsim)\n"
    "  --lines A-B         select paragraphs A to B (counted from 1) instead of the whole text\n"
    "  --decimal C         the host's decimal separator (default: none, the module uses '.')\n"
    "  --thousands C       the host's thousands separator (default: none, the module uses ',')\n"
    "  --language N        the host's language index (default 0)\n"
    "  -o FILE             write the result to FILE instead\n"
    "  --trace             print every host call to standard error\n"
    "  --stats             print host calls by operation, lines moved and time to standard error\n"
    "  --requests          only activate the module and report its tables and handlers\n";

struct options {
    std::string module, input, output;
    std::optional<std::pair<int, int>> lines;
    std::optional<char> decimal, thousands;
    std::int16_t language = 0;
    bool trace = false, stats = false, requests = false;
};

bool one_character(const std::string& value, std::optional<char>& out) {
    if (value.size() != 1)
        return false;
    out = value[0];
    return true;
}

// Returns an error message, empty when the arguments are good.
std::string parse(const std::vector<std::string>& args, options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        auto value = [&]() -> const std::string& { return args[++i]; };
        if (a == "--trace")
            o.trace = true;
        else if (a == "--stats")
            o.stats = true;
        else if (a == "--requests")
            o.requests = true;
        else if (a == "--help" || a == "-h")
            return "help";
        else if ((a == "--module" || a == "-o" || a == "--lines" || a == "--decimal" ||
                  a == "--thousands" || a == "--language") &&
                 !has_value)
            return "option " + a + " needs a value";
        else if (a == "--module")
            o.module = value();
        else if (a == "-o")
            o.output = value();
        else if (a == "--decimal") {
            if (!one_character(value(), o.decimal))
                return "--decimal takes one character";
        } else if (a == "--thousands") {
            if (!one_character(value(), o.thousands))
                return "--thousands takes one character";
        } else if (a == "--language") {
            char* end = nullptr;
            const std::string& v = value();
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < -32768 || n > 32767)
                return "--language takes a number from -32768 to 32767";
            o.language = static_cast<std::int16_t>(n);
        } else if (a == "--lines") {
            // strtol rather than sscanf: a number too large for an int is refused, not undefined.
            const std::string& v = value();
            char* end = nullptr;
            errno = 0;
            const long from = std::strtol(v.c_str(), &end, 10);
            const char* second = end != v.c_str() && *end == '-' ? end + 1 : nullptr;
            const long to = second ? std::strtol(second, &end, 10) : 0;
            if (!second || end == second || *end || errno == ERANGE || from < 1 || to < from)
                return "--lines takes A-B with 1 <= A <= B";
            o.lines = {static_cast<int>(from), static_cast<int>(to)};
        } else if (!a.empty() && a[0] == '-')
            return "unknown option " + a;
        else if (o.input.empty())
            o.input = a;
        else
            return "only one input file, please (got " + o.input + " and " + a + ")";
    }
    if (o.module.empty())
        o.module = beside_program("Ordalis.xnt");
    if (o.input.empty() && !o.requests)
        return "no input file";
    if ((o.decimal.has_value() != o.thousands.has_value()))
        return "give both --decimal and --thousands, or neither";
    return {};
}

bool read_file(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return !in.bad();
}

// The positions of paragraphs A to B of the story: from A's first character to just after B's
// break, or to the story's end.
std::optional<std::pair<std::int32_t, std::int32_t>> paragraph_range(const std::string& text,
                                                                     int from, int to) {
    std::vector<std::int32_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] >= 11 && text[i] <= 13 && i + 1 < text.size())
            starts.push_back(static_cast<std::int32_t>(i + 1));
    const auto count = static_cast<int>(starts.size());
    if (text.empty() || to > count)
        return std::nullopt;
    const std::int32_t end =
        to < count ? starts[static_cast<std::size_t>(to)] : static_cast<std::int32_t>(text.size());
    return std::make_pair(starts[static_cast<std::size_t>(from - 1)], end);
}

program_result fail(const std::string& message, int status = 1) {
    return {status, {}, "hostsim: " + message + "\n"};
}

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

// The host calls of the record from `first` on, by operation.
std::string stats_report(const call_log& log, std::size_t first, double milliseconds) {
    std::map<std::string, int> counts;
    for (std::size_t i = first; i < log.calls().size(); ++i)
        if (log.calls()[i].is_host_operation())
            ++counts[log.calls()[i].operation];
    std::string out = "host calls by operation:\n";
    for (const auto& [op, n] : counts)
        out += "  " + op + " " + std::to_string(n) + "\n";
    char line[128];
    std::snprintf(line, sizeof line, "lines moved: %d\ntime: %.3f ms\n",
                  counts.count("do_command") ? counts["do_command"] / 2 : 0, milliseconds);
    return out + line;
}

} // namespace

program_result run_program(const std::vector<std::string>& args) {
    options o;
    if (const std::string error = parse(args, o); !error.empty()) {
        if (error == "help")
            return {0, usage, {}};
        return fail(error + " (hostsim --help tells more)", 2);
    }

    story_text input;
    if (!o.requests) {
        std::string bytes;
        if (!read_file(o.input, bytes))
            return fail("cannot read " + o.input);
        std::string error;
        if (!file_to_story(bytes, input, error))
            return fail(o.input + ": " + error);
    }

    host h;
    if (const std::string error = h.load(o.module); !error.empty())
        return fail(error);
    session s(h);
    if (o.requests) {
        h.activate();
        program_result r{h.request_differences().empty() && h.stage_two_result == 0u ? 0 : 1,
                         requests_report(h),
                         {}};
        if (o.trace)
            r.err = h.log.to_string();
        return r;
    }
    if (o.decimal)
        h.world.number_format.record = number_format_record{*o.decimal, *o.thousands};
    if (const std::string error = s.start(o.language); !error.empty())
        return fail(error);

    text_box& box = s.open(input.text);
    if (o.lines) {
        const auto range = paragraph_range(input.text, o.lines->first, o.lines->second);
        if (!range)
            return fail("--lines " + std::to_string(o.lines->first) + "-" +
                        std::to_string(o.lines->second) + ": the file has fewer paragraphs");
        s.select(range->first, range->second);
    } else {
        s.select_all();
    }

    program_result r;
    const std::size_t first_call = h.log.calls().size();
    if (!s.item_enabled()) {
        r = fail("the menu item is disabled: the selection is empty, so there is nothing to sort");
    } else {
        LARGE_INTEGER frequency, before, after;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&before);
        s.choose();
        QueryPerformanceCounter(&after);
        const double ms = 1000.0 * static_cast<double>(after.QuadPart - before.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        const std::string result = story_to_file(box.text.text(), input.crlf);
        if (o.output.empty()) {
            r.out = result;
        } else {
            std::ofstream out(o.output, std::ios::binary | std::ios::trunc);
            out << result;
            if (!out.flush())
                return fail("cannot write " + o.output);
        }
        if (o.stats)
            r.err += stats_report(h.log, first_call, ms);
    }
    for (const std::string& f : h.world.module_faults)
        r.err += "hostsim: the module did what the host does not allow: " + f + "\n";
    for (const std::string& leak : h.world.memory.leaks())
        r.err += "hostsim: " + leak + "\n";
    if (!h.world.module_faults.empty() || !h.world.memory.leaks().empty())
        r.status = 1;
    if (o.trace)
        r.err = h.log.to_string() + r.err;
    return r;
}

} // namespace sim
