#include "options.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "beside_program.h"
#include "option_table.h"

namespace sim {

std::string usage() {
    std::string text =
        " [options] [FILE]\n"
        "Sorts the paragraphs of a UTF-8 text file (standard input when FILE is - or missing) "
        "with\n"
        "an extension module in the simulated host and writes the result to standard output.\n";
    constexpr std::size_t help_column = 22;
    for (const option_entry& entry : option_table) {
        if (entry.help == nullptr)
            continue;
        std::string line = std::string("  ") + entry.name;
        if (entry.value != nullptr)
            line += std::string(" ") + entry.value;
        line.resize(std::max(line.size() + 1, help_column), ' ');
        for (const char* c = entry.help; *c != '\0'; ++c) {
            line += *c;
            if (*c == '\n')
                line.append(help_column, ' ');
        }
        text += line + "\n";
    }
    return text + "An option's value may also follow it after '=', as in --lines=2-5.\n";
}

namespace {

// The length of the first UTF-8 character of s (1 for a byte that starts none).
std::size_t first_character_length(const std::string& s) {
    const auto lead = static_cast<unsigned char>(s[0]);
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
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long long n = std::strtoll(s.c_str(), nullptr, 10);
    if (n < 1 || n > 0x7FFFFFFF)
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

} // namespace

std::string parse_options(const std::vector<std::string>& args, options& o) {
    const std::pair<const char*, bool options::*> flags[] = {
        {"--trace", &options::trace},       {"--stats", &options::stats},
        {"--requests", &options::requests}, {"--check", &options::check},
        {"--progress", &options::progress}, {"--version", &options::version}};
    const std::pair<const char*, std::string options::*> texts[] = {
        {"--module", &options::module},
        {"-o", &options::output},
        {"--locale", &options::locale},
        {"--input-name", &options::input_name},
        {"--program-name", &options::program_name}};
    bool only_files = false, have_output = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool is_option = !only_files && args[i].size() > 1 && args[i][0] == '-';
        // --name=value, as GNU tools take it, is --name value.
        const std::size_t equals = args[i].find('=');
        const bool joined = is_option && args[i].starts_with("--") && equals != std::string::npos;
        const std::string a = joined ? args[i].substr(0, equals) : args[i];
        const option_entry* entry =
            is_option ? find_option(a.data(), a.data() + a.size()) : nullptr;
        const bool takes_value = entry != nullptr && entry->value != nullptr;
        const auto flag = std::find_if(std::begin(flags), std::end(flags),
                                       [&](const auto& f) { return is_option && a == f.first; });
        if (joined && !takes_value)
            return entry != nullptr ? "option " + a + " takes no value"
                                    : "unknown option " + args[i];
        if (takes_value && !joined && i + 1 == args.size())
            return "option " + a + " needs a value";
        const std::string value = joined        ? args[i].substr(equals + 1)
                                  : takes_value ? args[++i]
                                                : std::string();
        const auto text = std::find_if(std::begin(texts), std::end(texts),
                                       [&](const auto& t) { return is_option && a == t.first; });
        if (!is_option) {
            if (!o.input.empty())
                return "only one input file, please (got " + o.input + " and " + a + ")";
            o.input = a;
        } else if (a == "--") {
            only_files = true;
        } else if (a == "-o" && std::exchange(have_output, true)) {
            return "multiple output files specified";
        } else if (flag != std::end(flags)) {
            o.*(flag->second) = true;
        } else if (text != std::end(texts)) {
            o.*(text->second) = value;
        } else if (a == "--help" || a == "-h") {
            return "help";
        } else if (a == "--decimal" || a == "--thousands") {
            if (std::string e = separator(a, value, a == "--decimal" ? o.decimal : o.thousands);
                !e.empty())
                return e;
        } else if (a == "--language") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || n < -32768 || n > 32767)
                return "--language takes a number from -32768 to 32767";
            o.language = static_cast<std::int16_t>(n);
        } else if (a == "--lines") {
            const std::size_t dash = value.find('-');
            const auto from = line_number(value.substr(0, dash));
            const auto to =
                dash == std::string::npos ? std::nullopt : line_number(value.substr(dash + 1));
            if (!from || !to || *to < *from)
                return "--lines takes A-B with 1 <= A <= B <= 2147483647";
            o.lines = {*from, *to};
        } else {
            return "unknown option " + a;
        }
    }
    if (o.module.empty())
        o.module = beside_program("Ordalis.xnt");
    if (o.input.empty())
        o.input = "-";
    if (o.decimal.has_value() != o.thousands.has_value())
        return "give both --decimal and --thousands, or neither";
    if (o.decimal && *o.decimal == *o.thousands)
        return "--decimal and --thousands must differ: the host's numbers would read ambiguously";
    if (o.check && !o.output.empty())
        return "--check writes no text: leave out -o";
    return {};
}

} // namespace sim
