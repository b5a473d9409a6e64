/*
 * Divides the words of the command line between the front end and the simulator, then builds the
 * simulator's arguments from the result. split_command_line fills a command_line in one pass, with
 * the simulator's own option table deciding which options take a value, and simulator_arguments
 * later puts the passed words behind its own. The program's and the input's names go through
 * printable_name on their way there.
 */
#include "command_line.h"

#include <cstdio>

// The one include from the simulator's sources: its option table is standard C++ without
// platform headers, written for both compilers, so that this splitter dispatches on the same
// options as the simulator's parser, and knows exactly which of them take a value.
#include "../hostsim/program/option_table.h"
#include "program_name.h"

namespace front {

namespace {

// The length of the valid UTF-8 sequence at s[at], or 0.
std::size_t utf8_length(const std::string& s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    // Bytes 0x80 to 0xC1 start no sequence: they are continuation bytes or, as 0xC0 and 0xC1,
    // could only begin an overlong form.
    const std::size_t n = lead >= 0xC2 && lead < 0xE0   ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    // This comes before any further byte is read, so a sequence cut off by the end of the string
    // counts as invalid.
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
        // Only the byte that fails is escaped, and the next one is tried afresh: in caf, E9, .txt
        // the E9 announces three bytes, the dot is no continuation, and the result is caf\xe9.txt
        // with the escape as four plain characters.
        if (const std::size_t n = utf8_length(name, i)) {
            out.append(name, i, n);
            i += n;
        } else {
            char escaped[8];
            // NOLINTNEXTLINE(cert-err33-c): four characters always fit
            std::snprintf(escaped, sizeof escaped, "\\x%02x",
                          static_cast<unsigned>(static_cast<unsigned char>(name[i])));
            out += escaped;
            ++i;
        }
    }
    return out;
}

std::string more_help() {
    return " (" + program_name() + " " + sim::option_name(sim::option_id::help) + " tells more)";
}

std::string usage() {
    return "usage: " + program_name() +
           " [options] [FILE]\n"
           "Sorts the paragraphs of a UTF-8 text file (standard input when FILE is - or missing) "
           "through\n"
           "Ordalis.xnt in the host simulator under Wine and writes the result to standard "
           "output.\n" +
           sim::option_help(true) + sim::option_value_forms;
}

std::vector<std::string> simulator_arguments(const command_line& c, bool progress) {
    const auto name = [](sim::option_id id) { return std::string(sim::option_name(id)); };
    std::vector<std::string> args = {name(sim::option_id::module), ORDALIS_MODULE,
                                     name(sim::option_id::program_name),
                                     printable_name(program_name())};
    if (c.input != "-")
        args.insert(args.end(), {name(sim::option_id::input_name), printable_name(c.input)});
    if (progress)
        args.push_back(name(sim::option_id::progress));
    args.insert(args.end(), c.passed.begin(), c.passed.end());
    return args;
}

// Reads on after an error, but the first one found stands, since a later one is stored only while
// error is empty.
command_line split_command_line(const std::vector<std::string>& args) {
    command_line c;
    bool only_files = false, have_input = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone - and an empty argument count as file names; after --, everything does, even -o.
        if (only_files || a == "-" || a.empty() || a[0] != '-') {
            if (have_input && c.error.empty())
                c.error = "only one input file, please (got " + c.input + " and " + a + ")";
            c.input = a;
            have_input = true;
            continue;
        }
        if (a == "--") {
            only_files = true;
            continue;
        }
        const sim::option_argument o = sim::read_option(a);
        const bool takes_value = o.entry != nullptr && o.entry->value != nullptr;
        // The simulator refuses what it does not know, in its own words, and so a value left
        // out or given to an option that takes none.
        const bool refused = o.entry == nullptr || (o.has_joined && !takes_value) ||
                             (takes_value && !o.has_joined && i + 1 == args.size());
        if (refused && o.entry != nullptr && o.entry->reader == sim::option_reader::front_end) {
            if (c.error.empty())
                c.error = "option " + std::string(o.name) + " needs a value";
            continue;
        }
        if (refused) {
            c.passed.push_back(a);
            continue;
        }
        // The next argument is taken whatever it looks like, so -o --check names a file --check.
        // The index stays in range because a value missing at the end was refused above.
        const std::string value = !takes_value   ? std::string()
                                  : o.has_joined ? std::string(o.joined)
                                                 : args[++i];
        // Cases that continue stay with the front end; those that break are noted here and still
        // go on to the simulator.
        switch (o.entry->id) {
        case sim::option_id::output:
            if (c.output && c.error.empty())
                c.error = "multiple output files specified";
            c.output = value;
            continue;
        case sim::option_id::help:
            c.help = true;
            continue;
        case sim::option_id::check:
            c.check = true;
            break;
        case sim::option_id::version:
            c.version = true;
            break;
        case sim::option_id::requests:
            c.requests = true;
            break;
        default:
            break;
        }
        // The word goes on as typed: a joined value is already inside it, a separate one follows
        // as its own word.
        c.passed.push_back(a);
        if (takes_value && !o.has_joined)
            c.passed.push_back(value);
    }
    // Checked after the loop, so the order of the two options does not matter. An output of - is
    // refused too, since the optional then holds a value.
    if (c.check && c.output && c.error.empty())
        c.error = std::string(sim::option_name(sim::option_id::check)) +
                  " writes no text: leave out " + sim::option_name(sim::option_id::output);
    return c;
}

} // namespace front
