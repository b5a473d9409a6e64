#include "command_line.h"

#include <cstdio>

// The one include from the simulator's sources: its option table is plain C++ without library or
// platform headers, written for both compilers, so that this splitter knows exactly which of the
// simulator's options take a value.
#include "../hostsim/program/option_table.h"

namespace front {

namespace {

// The simulator's options that take a value: their values pass on with them, even when a value
// looks like a file name.
bool takes_value(const std::string& a) {
    const sim::option_entry* entry = sim::find_option(a.data(), a.data() + a.size());
    return entry != nullptr && entry->value != nullptr;
}

// The length of the valid UTF-8 sequence at s[at], or 0.
std::size_t utf8_length(const std::string& s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    const std::size_t n = lead >= 0xC2 && lead < 0xE0   ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (n == 0 || at + n > s.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    const unsigned second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0; // overlong, a surrogate or beyond U+10FFFF
    return n;
}

} // namespace

std::string printable_name(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        if (const std::size_t n = utf8_length(name, i)) {
            out.append(name, i, n);
            i += n;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x",
                          static_cast<unsigned>(static_cast<unsigned char>(name[i])));
            out += escaped;
            ++i;
        }
    }
    return out;
}

command_line split_command_line(const std::vector<std::string>& args) {
    command_line c;
    bool only_files = false, have_input = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (only_files || a == "-" || a.empty() || a[0] != '-') {
            if (have_input && c.error.empty())
                c.error = "only one input file, please (got " + c.input + " and " + a + ")";
            c.input = a;
            have_input = true;
        } else if (a == "--") {
            only_files = true;
        } else if (a.starts_with("-o") && (a != "-o" || i + 1 < args.size())) {
            if (c.output && c.error.empty())
                c.error = "multiple output files specified";
            c.output = a == "-o" ? args[++i] : a.substr(2);
        } else if (takes_value(a) && i + 1 < args.size()) {
            c.passed.push_back(a);
            c.passed.push_back(args[++i]);
        } else {
            c.check = c.check || a == "--check";
            c.help = c.help || a == "--help" || a == "-h";
            c.version = c.version || a == "--version";
            c.requests = c.requests || a == "--requests";
            c.passed.push_back(a); // the simulator refuses what it does not know
        }
    }
    return c;
}

} // namespace front
