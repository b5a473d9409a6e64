/*
 * Turns the argument list into an options value and words the usage text, both with the shared
 * option table. parse_options walks the arguments once, lets read_option split each option,
 * fetches its value and passes it to take_option, which checks and stores it. A non-empty string
 * coming back, an error or the word "help", ends the walk at once and leaves o partly filled.
 * Defaults and the rules that join two options wait until the walk is over.
 */
#include "options.h"

#include <cstdlib>

#include "beside_program.h"
#include "option_table.h"

namespace sim {

std::string usage() {
    return " [options] [FILE]\n"
           "Sorts the paragraphs of a UTF-8 text file (standard input when FILE is - or missing) "
           "with\n"
           "an extension module in the simulated host and writes the result to standard output.\n" +
           option_help(false) + option_value_forms;
}

namespace {

// The length of the first UTF-8 character of s (1 for a byte that starts none).
std::size_t first_character_length(const std::string& s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    // Only the lead byte decides: 0xC2 gives 2, so the two bytes C2 B7 count as one character,
    // while "ab" gives 1 and separator refuses it for its second byte. The caller rules out an
    // empty s first, as s[0] is read here.
    const std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return n <= s.size() ? n : 1;
}

std::string separator(const std::string& option, const std::string& value,
                      std::optional<std::string>& out) {
    if (value.empty() || first_character_length(value) != value.size())
        return option + " takes one character";
    const char c = value[0];
    if (c >= '0' && c <= '9')
        return option + " cannot be a digit: numbers are made of them";
    if (c == '\n' || c == '\r' || c == '\v' || c == '\f')
        return option + " cannot be a line break: it ends paragraphs";
    out = value;
    return {};
}

// A whole number from 1 to 2147483647, or nullopt.
std::optional<std::int32_t> line_number(const std::string& s) {
    // Digits alone are let through, as strtoll would also take leading spaces and a sign. Ten
    // digits are enough for 2147483647 and cannot overflow long long.
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long long n = std::strtoll(s.c_str(), nullptr, 10);
    if (n < 1 || n > 0x7FFFFFFF)
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

// Acts on one option of the command line and its value; returns an error message or nothing.
std::string take_option(option_id id, const std::string& name, const std::string& value,
                        options& o) {
    switch (id) {
    case option_id::module:
        o.module = value;
        break;
    case option_id::lines: {
        // "2-5" gives 2 and 5. "7" has no dash and so no end, "-5" has an empty start, and "2-5-7"
        // leaves "5-7", which is no number: these are refused.
        const std::size_t dash = value.find('-');
        const auto from = line_number(value.substr(0, dash));
        const auto to =
            dash == std::string::npos ? std::nullopt : line_number(value.substr(dash + 1));
        if (!from || !to || *to < *from)
            return name + " takes A-B with 1 <= A <= B <= 2147483647";
        o.lines = {*from, *to};
        break;
    }
    case option_id::decimal:
        return separator(name, value, o.decimal);
    case option_id::thousands:
        return separator(name, value, o.thousands);
    case option_id::language: {
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        // The empty test is needed because strtol leaves end at the terminator there too. "12x"
        // stops at the x, and a number too large for long is clamped, so the range test still
        // catches it.
        if (value.empty() || *end || n < -32768 || n > 32767)
            return name + " takes a number from -32768 to 32767";
        o.language = static_cast<std::int16_t>(n);
        break;
    }
    case option_id::locale:
        o.locale = value;
        break;
    case option_id::output: // the front end's alone: refused before it gets here
        break;
    case option_id::check:
        o.check = true;
        break;
    case option_id::trace:
        o.trace = true;
        break;
    case option_id::stats:
        o.stats = true;
        break;
    case option_id::requests:
        o.requests = true;
        break;
    case option_id::input_name:
        o.input_name = value;
        break;
    case option_id::progress:
        o.progress = true;
        break;
    case option_id::program_name:
        o.program_name = value;
        break;
    case option_id::version:
        o.version = true;
        break;
    case option_id::help:
        return "help";
    }
    return {};
}

} // namespace

std::string parse_options(const std::vector<std::string>& args, options& o) {
    bool only_files = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and counts as the input.
        if (only_files || arg.size() < 2 || arg[0] != '-') {
            if (!o.input.empty())
                return "only one input file, please (got " + o.input + " and " + arg + ")";
            o.input = arg;
            continue;
        }
        if (arg == "--") {
            only_files = true;
            continue;
        }
        const option_argument a = read_option(arg);
        if (a.entry == nullptr || a.entry->reader == option_reader::front_end)
            return "unknown option " + arg;
        const std::string name(a.name);
        const bool takes_value = a.entry->value != nullptr;
        if (a.has_joined && !takes_value)
            return "option " + name + " takes no value";
        if (takes_value && !a.has_joined && i + 1 == args.size())
            return "option " + name + " needs a value";
        // The next argument is taken whatever it looks like: --module --trace names a module
        // "--trace" and turns no trace on. The test above has made sure that there is one.
        const std::string value = a.has_joined  ? std::string(a.joined)
                                  : takes_value ? args[++i]
                                                : std::string();
        if (std::string error = take_option(a.entry->id, name, value, o); !error.empty())
            return error;
    }
    // An empty value, as in --module=, gets the default as well.
    if (o.module.empty())
        o.module = beside_program("Ordalis.xnt");
    if (o.input.empty())
        o.input = "-";
    // Checked after the walk, so the two options may come in either order. Past this test both are
    // set or neither is, which lets the next one read thousands after testing decimal alone.
    if (o.decimal.has_value() != o.thousands.has_value())
        return std::string("give both ") + option_name(option_id::decimal) + " and " +
               option_name(option_id::thousands) + ", or neither";
    if (o.decimal && *o.decimal == *o.thousands)
        return std::string(option_name(option_id::decimal)) + " and " +
               option_name(option_id::thousands) +
               " must differ: the host's numbers would read ambiguously";
    return {};
}

} // namespace sim
