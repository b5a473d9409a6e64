// The hostsim program as a person uses it: a text file in, the sorted text out byte for byte, or
// one clear line about what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "program/program.h"
#include "program/progress.h"
#include "program_files.h"
#include "test_support.h"

namespace {

using test::own_file;
using test::read;
using test::run;
using test::write;

// The file member is a stem: the test adds ".txt" for the input and ".sorted.txt" for the expected
// output, so a new example needs both files under the same stem.
struct example {
    const char* name;
    const char* file;
    std::vector<std::string> options;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as the struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const example& e, std::ostream* os) {
    *os << e.name;
}

class Examples : public testing::TestWithParam<example> {};

TEST_P(Examples, SortAsShownBesideThem) {
    const std::string dir = test::beside_program("examples/");
    std::vector<std::string> args = GetParam().options;
    args.push_back(dir + GetParam().file + ".txt");
    const sim::program_result r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // A missing expected file reads as "(no file)", not as an empty string, so the comparison
    // cannot pass by matching an empty output.
    EXPECT_EQ(r.out, read(dir + GetParam().file + ".sorted.txt"));
}

INSTANTIATE_TEST_SUITE_P(Files, Examples,
                         testing::Values(example{"NumberedItems", "numbered_items", {}},
                                         example{"Prices", "prices", {}},
                                         example{"DecimalComma",
                                                 "decimal_comma",
                                                 {"--decimal", ",", "--thousands", "."}},
                                         example{"AccentedWords", "accented_words", {}}),
                         test::param_name());

// Fixture for tests that need input files. BadInput and BadOption derive from it to get file()
// beside their parameters.
class Program : public testing::Test {
protected:
    // Call this from within a running test, because own_file() builds the path from the current
    // test's suite and name. The same name used twice in one test overwrites the first file. A
    // failed assertion in write() ends write() alone, so the path is returned even then and the
    // test runs on.
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = own_file(name);
        write(path, bytes);
        return path;
    }
};

TEST_F(Program, KeepsLineEndingsAndAMissingFinalEnding) {
    EXPECT_EQ(run({file("crlf.txt", "b\r\na\r\nc\r\n")}).out, "a\r\nb\r\nc\r\n");
    // The missing ending belongs to the end of the text, not to "apple": the paragraph that moves
    // up gets a LF and the one that ends up last has none.
    EXPECT_EQ(run({file("nofinal.txt", "plum\napple")}).out, "apple\nplum");
    // Already in order by language, though not by bytes: 0xC3 is greater than 'z', so a plain byte
    // comparison would put "zoo" first.
    EXPECT_EQ(run({file("accent.txt", "\xc3\xa9t\xc3\xa9\nzoo\n")}).out,
              "\xc3\xa9t\xc3\xa9\nzoo\n");
}

TEST_F(Program, SortsOnlyTheChosenParagraphs) {
    // Paragraphs count from 1 and both ends of the range are included: 2-3 swaps c and b while d
    // and a stay where they are.
    const std::string input = file("lines.txt", "d\nc\nb\na\n");
    EXPECT_EQ(run({"--lines", "2-3", input}).out, "d\nb\nc\na\n");
    EXPECT_EQ(run({"--lines", "3-4", input}).out, "d\nc\na\nb\n");
}

// Every option with a value also takes it after '=', as GNU tools do: each spelling sorts as its
// two-argument form.
TEST_F(Program, TakesOptionValuesAfterAnEqualsSign) {
    // The lines are picked so that the options matter. With a decimal comma 2,10 is 2.1 and comes
    // before 2,5; with a comma for thousands they are 210 and 25, the other way round. The line
    // with the a-umlaut depends on the locale.
    const std::string input = file("joined.txt", "d\n2,5\n\xc3\xa4 b\n2,10\nz\n");
    // In "--decimal==" the value is what follows the first equals sign, so it is itself "=". The
    // last pair has no --input-name on its right side: when a file is given, that name must change
    // nothing, not even the message.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> forms = {
        {{"--lines=2-4"}, {"--lines", "2-4"}},
        {{"--locale=sv-SE"}, {"--locale", "sv-SE"}},
        {{"--decimal=,", "--thousands=."}, {"--decimal", ",", "--thousands", "."}},
        {{"--language=3", "--lines=1-2"}, {"--language", "3", "--lines", "1-2"}},
        {{"--decimal==", "--thousands=."}, {"--decimal", "=", "--thousands", "."}},
        {{"--input-name=in.txt", "--check"}, {"--check"}},
    };
    // The input path goes last in both lists, so the two runs differ in the spelling of the
    // options and in nothing else.
    for (const auto& [joined, apart] : forms) {
        std::vector<std::string> a = joined, b = apart;
        a.push_back(input);
        b.push_back(input);
        const sim::program_result x = run(a), y = run(b);
        EXPECT_EQ(x.status, y.status) << joined[0];
        EXPECT_EQ(x.out, y.out) << joined[0];
        EXPECT_EQ(x.err, y.err) << joined[0];
    }
    // The comparisons above would also hold if both spellings failed in the same way, so one
    // joined form is checked against a known result.
    EXPECT_EQ(run({"--lines=2-3", file("four.txt", "d\nc\nb\na\n")}).out, "d\nb\nc\na\n");
}

// Text that a front end read from a file comes on standard input with the file's name, which
// every message about the text gives.
TEST_F(Program, NamesStandardInputAsTold) {
    sim::program_io io;
    std::string text = "b\na\n";
    // The text is captured by reference, so assigning to it below changes what the next run reads.
    io.read_input = [&](std::string& bytes, std::string&) {
        bytes = text;
        return true;
    };
    // A Windows file name cannot hold a question mark, so this name can serve for messages alone
    // and not for opening a file.
    EXPECT_EQ(sim::run_program({"--input-name", "why?.txt", "--check", "-"}, io).err,
              "hostsim: why?.txt:2: disorder: a\n");
    text = "a\n\xff\n";
    // No "-" here: leaving out the file also means standard input, and the given name still
    // applies.
    EXPECT_EQ(sim::run_program({"--input-name=x y.txt"}, io).err,
              "hostsim: x y.txt: line 2: the text is not valid UTF-8\n");
    // Without a name this message says "standard input", whereas the disorder line of --check
    // names it "-".
    EXPECT_EQ(sim::run_program({}, io).err,
              "hostsim: standard input: line 2: the text is not valid UTF-8\n");
}

// A front end gives the name of the command that the user ran, and every message carries it in
// place of the program's own; the next run without it is hostsim again.
TEST_F(Program, StartsMessagesWithTheNameItIsGiven) {
    sim::program_io io;
    std::string text;
    io.read_input = [&](std::string& bytes, std::string&) {
        bytes = text;
        return true;
    };
    struct named_case {
        const char* what;
        const char* text;
        std::vector<std::string> options;
        std::string expected; // standard error, or the first line of standard output for help
    };
    const named_case cases[] = {
        {"disorder", "b\na\n", {"--check"}, "run.sh: -:2: disorder: a\n"},
        {"refused text",
         "a\n\xff\n",
         {},
         "run.sh: standard input: line 2: the text is not valid UTF-8\n"},
        {"UTF-16",
         "\xff\xfe"
         "a",
         {},
         "run.sh: standard input: line 1: the text is UTF-16 (it starts with a UTF-16 byte order "
         "mark); run.sh reads UTF-8\n"},
        {"wrong option",
         "a\n",
         {"--frobnicate"},
         "run.sh: unknown option --frobnicate (run.sh --help tells more)\n"},
        {"locale",
         "a\n",
         {"--locale", "qq-QQ"},
         "run.sh: --locale qq-QQ: not a locale that Windows knows (try a name like sv-SE)\n"},
        {"empty",
         "",
         {},
         "run.sh: the menu item is disabled: the selection is empty, so there is nothing to "
         "sort\n"},
        {"help", "", {"--help"}, "usage: run.sh [options] [FILE]"},
    };
    for (const named_case& c : cases) {
        SCOPED_TRACE(c.what);
        text = c.text;
        std::vector<std::string> args = {"--program-name", "run.sh"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const sim::program_result r = sim::run_program(args, io);
        EXPECT_EQ(c.options == std::vector<std::string>{"--help"}
                      ? r.out.substr(0, r.out.find('\n'))
                      : r.err,
                  c.expected);
    }
    text = "b\na\n";
    EXPECT_EQ(sim::run_program({"--check"}, io).err, "hostsim: -:2: disorder: a\n");
    EXPECT_EQ(sim::run_program({"--help"}, io).out.substr(0, 31),
              "usage: hostsim [options] [FILE]");
}

// Ticks the progress line as the sort starts and after chosen pastes, on the module's thread, so
// that the lines are known exactly however fast the sort and however busy the machine. Each tick
// counts as one second more.
class paste_clock final : public sim::progress_clock {
public:
    // The ticks are paste numbers counted from 1. Neither start() nor stop() resets the counts, so
    // each run needs a clock of its own if its seconds are to begin at 0.
    explicit paste_clock(std::set<int> ticks) : ticks_(std::move(ticks)) {}
    // Ticks once at once, with 0 seconds, before any paste has been counted. The post-increment
    // makes the first chosen paste report 1.
    void start(tick_function tick) override {
        tick_ = std::move(tick);
        tick_(seconds_++);
    }
    void pasted() override {
        // The test of tick_ comes first, so pastes outside start() and stop() are neither counted
        // nor reported.
        if (tick_ && ticks_.count(++pastes_))
            tick_(seconds_++);
    }
    // Dropping the function makes later calls of pasted() do nothing, while pastes() keeps its
    // total for the test to read.
    void stop() override { tick_ = nullptr; }
    int pastes() const { return pastes_; }

private:
    std::set<int> ticks_;
    tick_function tick_;
    int pastes_ = 0, seconds_ = 0;
};

// Standard error that is no terminal gets no progress line unless --progress asks for one.
TEST_F(Program, ShowsNoProgressOnAPipeUnlessAsked) {
    std::string text;
    for (int n = 3000; n > 0; --n)
        text += "n " + std::to_string(n) + "\n";
    const std::string input = file("pipe.txt", text);
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "--progress" : "no --progress");
        // start() ticks once and pastes 1 and 1000 once each. The text must therefore be long
        // enough to reach the 1000th paste; 3000 reversed lines are.
        paste_clock clock({1, 1000});
        sim::program_io io;
        io.progress_clock = &clock;
        // Stands for a standard error that is no terminal, so the test does not depend on where it
        // is run.
        io.progress_only_when_asked = true;
        int lines = 0;
        io.progress = [&](std::string_view) { ++lines; };
        std::vector<std::string> args = {input};
        if (asked)
            args.insert(args.begin(), "--progress");
        const sim::program_result r = sim::run_program(args, io);
        EXPECT_EQ(r.status, 0) << r.err;
        // Three ticks and the wipe when asked.
        EXPECT_EQ(lines, asked ? 4 : 0);
    }
}

TEST_F(Program, ReportsWhatItDid) {
    const sim::program_result r = run({"--stats", "--trace", file("stats.txt", "b\na\n")});
    EXPECT_EQ(r.status, 0);
    // Sorting "b, a" takes one move: a goes up before b, and b is then in place.
    EXPECT_NE(r.err.find("lines moved: 1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("do_command(203) -> 0"), std::string::npos) << r.err;
    // With a space this matches the --stats wording and cannot match "do_command(203)" from
    // --trace, so each check vouches for its own report.
    EXPECT_NE(r.err.find("do_command 2"), std::string::npos) << r.err;
    // Times differ from run to run, so just the words around the figures are checked.
    EXPECT_NE(r.err.find(" ms in the module, "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" ms in the host\n"), std::string::npos) << r.err;
}

// Either report alone has the record of calls it is made from.
TEST_F(Program, ReportsWhatItDidWithEitherOptionAlone) {
    const sim::program_result stats = run({"--stats", file("stats.txt", "b\na\n")});
    EXPECT_NE(stats.err.find("do_command 2"), std::string::npos) << stats.err;
    EXPECT_NE(stats.err.find("lines moved: 1"), std::string::npos) << stats.err;
    const sim::program_result trace = run({"--trace", file("trace.txt", "b\na\n")});
    EXPECT_NE(trace.err.find("do_command(203) -> 0"), std::string::npos) << trace.err;
    EXPECT_NE(trace.err.find("do_command(205) -> 0"), std::string::npos) << trace.err;
}

// The trace names each address by a label in order of first sight: the box, then the line
// table's two blocks, the view record and the text, which go back text first, then the blocks.
TEST_F(Program, TheTraceLabelsTheAddresses) {
    const sim::program_result trace = run({"--trace", file("trace.txt", "b\na\n")});
    std::vector<std::string> memory;
    std::istringstream lines(trace.err);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("allocate_") || line.starts_with("free_block"))
            memory.push_back(line);
    EXPECT_EQ(memory, (std::vector<std::string>{"allocate_block(120004) -> @2",
                                                "allocate_block(120004) -> @3",
                                                "allocate_buffer(5) -> @5", "free_block(@5) -> 0",
                                                "free_block(@2) -> 0", "free_block(@3) -> 0"}))
        << trace.err;
}

TEST_F(Program, ReportsTheModulesRequests) {
    const sim::program_result r = run({"--requests"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("all requests as the host expects"), std::string::npos) << r.out;
    // The numbers are sought as one string, which fixes their order too.
    EXPECT_NE(r.out.find("event handlers registered: 7 8 9 6 4"), std::string::npos) << r.out;
}

TEST_F(Program, ReadsStandardInputForADashOrNoFile) {
    sim::program_io io;
    int reads = 0;
    io.read_input = [&](std::string& bytes, std::string&) {
        ++reads;
        bytes = "b\r\na\r\n";
        return true;
    };
    EXPECT_EQ(sim::run_program({"-"}, io).out, "a\r\nb\r\n");
    EXPECT_EQ(sim::run_program({}, io).out, "a\r\nb\r\n");
    // Each run needs the input to give its output, so a total of two means one read per run, with
    // "-" or without.
    EXPECT_EQ(reads, 2);
}

TEST_F(Program, TellsWhyStandardOutputFailed) {
    sim::program_io io;
    // The callback gives the reason without prefix or line end; the program adds "hostsim: " and
    // the LF.
    io.write_output = [](std::string_view, std::string& error) {
        error = "cannot write standard output: Disk full";
        return false;
    };
    const sim::program_result r = sim::run_program({file("in.txt", "b\na\n")}, io);
    EXPECT_EQ(r.status, sim::exit_trouble);
    EXPECT_EQ(r.err, "hostsim: cannot write standard output: Disk full\n");
}

// The line tells what the sort is doing at each tick: ordering until the first paste, then how
// far the pastes have come through the text; the last line is wiped.
TEST_F(Program, ShowsTheProgressOfALongSortAndWipesIt) {
    // "n 3000" down to "n 1": the module pastes each line of the order "n 1" up in its place,
    // after the lines placed before it, so the k-th paste lands where "n k" starts in the result.
    std::string text;
    for (int n = 3000; n > 0; --n)
        text += "n " + std::to_string(n) + "\n";
    // Share of the text's bytes that stand before "n k" in the result, rounded down. The whole is
    // 19893 bytes. Before "n 1000" there are 9 lines of 4 bytes, 90 of 5 and 900 of 6, 5886 in
    // all, so paste 1000 shows 29%. Paste 2999 shows 99%, and pastes 1 and 2 both show 0%.
    const auto percent_at = [&](int k) {
        std::size_t before = 0;
        for (int n = 1; n < k; ++n)
            before += ("n " + std::to_string(n) + "\n").size();
        return std::to_string(100 * before / text.size());
    };
    // The start and these four pastes make five ticks, 0 s to 4 s. 2999 is the last paste, so it
    // shows the line just before the wipe.
    paste_clock clock({1, 2, 1000, 2999});
    sim::program_io io;
    io.progress_clock = &clock;
    std::vector<std::string> lines;
    // Each line is copied into a string, since the view need not stay valid after the call.
    io.progress = [&](std::string_view line) { lines.emplace_back(line); };
    const sim::program_result r = sim::run_program({file("long.txt", text)}, io);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size(), text.size());
    // One fewer than the lines: once 2999 are placed, "n 3000" already stands at the end.
    EXPECT_EQ(clock.pastes(), 2999);
    const std::string head = "\rhostsim: sorting 3000 paragraphs: ";
    // Kept apart because the wipe is as long as this line, less one for the leading CR, which
    // takes no column.
    const std::string last = head + "4 s, placing, " + percent_at(2999) + "% done";
    const std::vector<std::string> expected = {
        head + "0 s, ordering",
        head + "1 s, placing, " + percent_at(1) + "% done",
        head + "2 s, placing, " + percent_at(2) + "% done",
        head + "3 s, placing, " + percent_at(1000) + "% done",
        last,
        "\r" + std::string(last.size() - 1, ' ') + "\r",
    };
    // Comparing the whole list also catches an extra line, a missing one or a wrong order.
    EXPECT_EQ(lines, expected);
}

// The progress line, too, carries the name that a front end gives.
TEST_F(Program, ShowsProgressUnderTheNameItIsGiven) {
    paste_clock clock({1});
    sim::program_io io;
    io.progress_clock = &clock;
    std::vector<std::string> lines;
    io.progress = [&](std::string_view line) { lines.emplace_back(line); };
    const sim::program_result r =
        sim::run_program({"--program-name=run.sh", file("named.txt", "c\nb\na\n")}, io);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "\rrun.sh: sorting 3 paragraphs: 0 s, ordering");
}

struct bad_input {
    const char* name;
    std::string bytes; // the input file's content; empty name: no file
    std::vector<std::string> options;
    const char* message; // what the one line must say
};

void PrintTo(const bad_input& b, std::ostream* os) {
    *os << b.name;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in testing::Test a second
// time beside the one from Program.
class BadInput : public Program, public testing::WithParamInterface<bad_input> {};

// 80000 paragraphs (1.3 MB, read in more than one block) ending by turns in each kind of break,
// each of which starts a line of its own, then a line that is not UTF-8: line 80001.
std::string bad_line_after_many() {
    static const char* const breaks[] = {"\n", "\r\n", "\r", "\f", "\v"};
    std::string bytes;
    for (int k = 0; k < 80000; ++k)
        bytes += "paragraph " + std::to_string(k) + breaks[k % 5];
    return bytes + "bad \xff here\n";
}

TEST_P(BadInput, GetsOneClearLineAndNoOutput) {
    const bad_input& b = GetParam();
    std::vector<std::string> args = b.options;
    if (std::string(b.name) == "MissingFile")
        args.push_back(test::beside_program("no such file.txt"));
    else
        args.push_back(file("bad.txt", b.bytes));
    const sim::program_result r = run(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(b.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// NulByte gives its length, 8, because a string made from the bare literal would stop at the NUL.
// BeyondTheBasicPlane expects the whole code point U+1F600, not one half of a UTF-16 pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    testing::Values(
        bad_input{"MissingFile", "", {}, "cannot read"},
        bad_input{
            "InvalidUtf8", "fine\nbad \xff here\n", {}, "line 2: the text is not valid UTF-8"},
        bad_input{
            "NulByte", std::string("a\nb\nc\0d\n", 8), {}, "line 3: the text holds a NUL byte"},
        bad_input{"NotInTheCodePage", "ok\n\xe4\xb8\xad\n", {}, "line 2: character U+4E2D"},
        bad_input{"BeyondTheBasicPlane", "\xf0\x9f\x98\x80\n", {}, "line 1: character U+1F600"},
        bad_input{"BadLineBeyondTheFirstMegabyte",
                  bad_line_after_many(),
                  {},
                  "line 80001: the text is not valid UTF-8"},
        bad_input{"UnknownOption", "a\n", {"--frobnicate"}, "unknown option --frobnicate"},
        bad_input{"OneSeparatorOnly", "a\n", {"--decimal", ","}, "give both"},
        bad_input{"TooFewParagraphs", "a\nb\n", {"--lines", "2-5"}, "fewer paragraphs"},
        bad_input{"EmptyFileDisablesTheItem", "", {}, "the menu item is disabled"}),
    test::param_name());

// Options that the program refuses, each with its one line and the usage status.
struct bad_option {
    const char* name;
    std::vector<std::string> options;
    const char* message;
};

void PrintTo(const bad_option& b, std::ostream* os) {
    *os << b.name;
}

class BadOption : public Program, public testing::WithParamInterface<bad_option> {};

TEST_P(BadOption, IsRefusedWithItsReason) {
    std::vector<std::string> args = GetParam().options;
    // The input itself sorts without trouble, so the option is the one thing that can be refused.
    args.push_back(file("in.txt", "b\na\n"));
    const sim::program_result r = run(args);
    EXPECT_EQ(r.status, sim::exit_usage);
    EXPECT_EQ(r.out, "");
    // The whole message is compared, so the table holds it without the prefix and the line end
    // that are added here.
    EXPECT_EQ(r.err, "hostsim: " + std::string(GetParam().message) + "\n");
}

// The cases keep bare pointers from c_str(), so these strings must live as long as the tests do
// and must be defined before the table.
const std::string more = " (hostsim --help tells more)";
const std::string lines_message = "--lines takes A-B with 1 <= A <= B <= 2147483647" + more;
const std::string break_message = "--thousands cannot be a line break: it ends paragraphs" + more;

INSTANTIATE_TEST_SUITE_P(
    Cases, BadOption,
    testing::Values(
        bad_option{"LinesBeyond32Bits", {"--lines", "1-4294967297"}, lines_message.c_str()},
        bad_option{
            "LinesOfManyDigits", {"--lines", "1-99999999999999999999"}, lines_message.c_str()},
        bad_option{"LinesFromZero", {"--lines", "0-2"}, lines_message.c_str()},
        bad_option{"LinesBackwards", {"--lines", "3-2"}, lines_message.c_str()},
        bad_option{"LinesSigned", {"--lines", "+1-2"}, lines_message.c_str()},
        bad_option{"LinesWithoutEnd", {"--lines", "2"}, lines_message.c_str()},
        bad_option{"DecimalDigit",
                   {"--decimal", "5", "--thousands", ","},
                   "--decimal cannot be a digit: numbers are made of them (hostsim --help tells "
                   "more)"},
        bad_option{
            "ThousandsBreak", {"--decimal", ".", "--thousands", "\f"}, break_message.c_str()},
        bad_option{
            "ThousandsNewline", {"--decimal", ".", "--thousands", "\n"}, break_message.c_str()},
        bad_option{"SameSeparators",
                   {"--decimal", ",", "--thousands", ","},
                   "--decimal and --thousands must differ: the host's numbers would read "
                   "ambiguously (hostsim --help tells more)"},
        bad_option{"TwoCharacters",
                   {"--decimal", ",,", "--thousands", "."},
                   "--decimal takes one character (hostsim --help tells more)"},
        bad_option{"OutsideTheCodePage",
                   {"--decimal", "\xe8\x8b\xb9", "--thousands", "."},
                   "--decimal \xe8\x8b\xb9 (U+82F9) does not fit the host's code page 1252"},
        bad_option{"UnknownLocale",
                   {"--locale", "qq-QQ"},
                   "--locale qq-QQ: not a locale that Windows knows (try a name like sv-SE)"},
        bad_option{"FlagWithAValue",
                   {"--check=yes"},
                   "option --check takes no value (hostsim --help tells more)"},
        bad_option{"UnknownWithAValue",
                   {"--colour=always"},
                   "unknown option --colour=always (hostsim --help tells more)"},
        bad_option{"JoinedEmptyLines", {"--lines="}, lines_message.c_str()},
        // The front end writes the user's files; the simulator writes standard output alone.
        bad_option{"OutputFile", {"-o", "x.txt"}, "unknown option -o (hostsim --help tells more)"},
        bad_option{
            "OutputFileJoined", {"-ox.txt"}, "unknown option -ox.txt (hostsim --help tells more)"}),
    test::param_name());

// The user locale decides the order of text that is not digits.
TEST_F(Program, SortsInTheChosenLocale) {
    const std::string input = file("words.txt", "zebra\n\xc3\xa4pple\n");
    // English files the a-umlaut under a, while Swedish has it as a letter after z, so one file
    // gives both orders.
    EXPECT_EQ(run({"--locale", "en-US", input}).out, "\xc3\xa4pple\nzebra\n");
    EXPECT_EQ(run({"--locale", "sv-SE", input}).out, "zebra\n\xc3\xa4pple\n");
    // The POSIX spelling, with underscore and encoding, must choose the same locale as sv-SE.
    EXPECT_EQ(run({"--locale", "sv_SE.UTF-8", input}).out, "zebra\n\xc3\xa4pple\n");
    // The host's text is in the locale's own code page: Cyrillic fits 1251, not 1252.
    const std::string cyrillic = file("cyrillic.txt", "\xd0\xb1\n\xd0\xb0\n");
    EXPECT_EQ(run({"--locale", "ru-RU", cyrillic}).out, "\xd0\xb0\n\xd0\xb1\n");
    // The option is valid and it is the text that does not fit, hence the trouble status and not
    // the usage one.
    EXPECT_EQ(run({"--locale", "en-US", cyrillic}).status, sim::exit_trouble);
}

} // namespace
