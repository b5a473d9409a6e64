// The command line's split: FILE and -o for the front end, every other option for the simulator,
// with the values of the simulator's options that take one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

struct split_case {
    std::vector<std::string> args;
    std::string input;
    std::optional<std::string> output;
    std::vector<std::string> passed;
    bool wrong; // a wrong command line
};

TEST(CommandLine, Split) {
    const split_case cases[] = {
        {{}, "-", std::nullopt, {}, false},
        {{"in.txt"}, "in.txt", std::nullopt, {}, false},
        {{"-o", "out.txt", "in.txt"}, "in.txt", "out.txt", {}, false},
        {{"-oout.txt", "in.txt"}, "in.txt", "out.txt", {}, false},
        {{"-o-", "in.txt"}, "in.txt", "-", {}, false},
        {{"in.txt", "-o", ""}, "in.txt", "", {}, false},
        // A value that looks like a file name goes with its option.
        {{"--lines", "2-3", "in.txt"}, "in.txt", std::nullopt, {"--lines", "2-3"}, false},
        {{"--module", "x.txt", "in.txt"}, "in.txt", std::nullopt, {"--module", "x.txt"}, false},
        {{"--lines=2-3", "in.txt"}, "in.txt", std::nullopt, {"--lines=2-3"}, false},
        // A missing value is the simulator's to refuse.
        {{"in.txt", "--lines"}, "in.txt", std::nullopt, {"--lines"}, false},
        {{"in.txt", "-o"}, "in.txt", std::nullopt, {}, true}, // the front end's own option
        {{"--", "-dash"}, "-dash", std::nullopt, {}, false},
        {{"-"}, "-", std::nullopt, {}, false},
        {{"--frobnicate", "in.txt"}, "in.txt", std::nullopt, {"--frobnicate"}, false},
        {{"a.txt", "b.txt"}, "b.txt", std::nullopt, {}, true},
        {{"-o", "x", "-o", "y", "in.txt"}, "in.txt", "y", {}, true},
    };
    for (const split_case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += "'" + a + "' ";
        SCOPED_TRACE(shown);
        const front::command_line got = front::split_command_line(c.args);
        EXPECT_EQ(got.input, c.input);
        EXPECT_EQ(got.output, c.output);
        EXPECT_EQ(got.passed, c.passed);
        EXPECT_EQ(!got.error.empty(), c.wrong) << got.error;
    }
}

struct flag_case {
    const char* arg;
    bool check, help, version, requests;
    bool passed_on; // the simulator acts on it too
};

TEST(CommandLine, TheFlagsTheFrontEndActsOn) {
    const flag_case cases[] = {
        {"--check", true, false, false, false, true},
        {"--help", false, true, false, false, false}, // the front end's own help
        {"-h", false, true, false, false, false},
        {"--version", false, false, true, false, true},
        {"--requests", false, false, false, true, true},
        {"--trace", false, false, false, false, true},
    };
    for (const flag_case& c : cases) {
        SCOPED_TRACE(c.arg);
        const front::command_line got = front::split_command_line({c.arg, "in.txt"});
        EXPECT_EQ(got.check, c.check);
        EXPECT_EQ(got.help, c.help);
        EXPECT_EQ(got.version, c.version);
        EXPECT_EQ(got.requests, c.requests);
        EXPECT_EQ(got.passed,
                  c.passed_on ? std::vector<std::string>{c.arg} : std::vector<std::string>{});
    }
}

struct name_case {
    std::string name, shown;
};

TEST(CommandLine, PrintableNames) {
    const name_case cases[] = {
        {"plain.txt", "plain.txt"},
        {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
        {"caf\xe9.txt", "caf\\xe9.txt"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"}, // a surrogate
        {"\xc0\xaf", "\\xc0\\xaf"},          // overlong
        {"\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!"},
        {"\xe2\x82", "\\xe2\\x82"}, // cut short
    };
    for (const name_case& c : cases)
        EXPECT_EQ(front::printable_name(c.name), c.shown);
}

} // namespace
