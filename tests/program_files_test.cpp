// The hostsim program on awkward files: each one's exit status, message and output checked byte
// for byte, names that Windows would take for devices, files that cannot be written, and --check.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "program/program.h"
#include "program_files.h"
#include "test_support.h"

namespace {

using test::own_file;
using test::read;
using test::run;
using test::write;

// The expected message with "{file}" replaced by the input's path.
std::string naming(std::string message, const std::string& file) {
    if (const std::size_t at = message.find("{file}"); at != std::string::npos)
        message.replace(at, 6, file);
    return message;
}

// "n COUNT" down to "n 1", one a line.
std::string numbered(int count) {
    std::string text;
    for (int n = count; n > 0; --n)
        text += "n " + std::to_string(n) + "\n";
    return text;
}

// The module's result for numbered(count): its first 30000 lines in ascending order, the rest
// where they were.
std::string numbered_sorted(int count) {
    std::vector<int> numbers;
    for (int n = count; n > 0; --n)
        numbers.push_back(n);
    const auto sorted = std::min<std::size_t>(numbers.size(), 30000);
    std::sort(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(sorted));
    std::string text;
    for (const int n : numbers)
        text += "n " + std::to_string(n) + "\n";
    return text;
}

std::string cap_note(const char* sorted, const char* left) {
    return std::string("hostsim: the module sorts at most 30000 paragraphs at a time: it sorted ") +
           sorted + " and left the " + left + " on in place\n";
}

// A text of more than one conversion block without a LF, whose one CR LF stands where the first
// block would end: cut there, it would read as a CR and an empty paragraph with a LF.
std::string crlf_at_the_block_end() {
    std::string text;
    for (int i = 0; i < 10485; ++i)
        text += std::string(99, 'b') + "\r";
    text += std::string(75, 'b') + "\r\n";
    for (int i = 0; i < 10; ++i)
        text += "a\r";
    return text;
}

std::string crlf_at_the_block_end_sorted() {
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "a\r";
    text += std::string(75, 'b') + "\r\n";
    for (int i = 0; i < 10485; ++i)
        text += std::string(99, 'b') + "\r";
    return text;
}

struct awkward_file {
    const char* name;
    std::function<std::string()> bytes;
    int status;
    std::function<std::string()> out;
    std::string err; // "{file}" stands for the input's path
    std::vector<std::string> options = {};
};

void PrintTo(const awkward_file& a, std::ostream* os) {
    *os << a.name;
}

std::function<std::string()> is(std::string s) {
    return [s] { return s; };
}

const std::string disabled =
    "hostsim: the menu item is disabled: the selection is empty, so there is nothing to sort\n";

const awkward_file awkward_files[] = {
    {"Empty", is(""), 1, is(""), disabled},
    {"OnlyABom", is("\xEF\xBB\xBF"), 1, is(""), disabled},
    {"OnlyBreaks", is("\n\n\n"), 0, is("\n\n\n"), ""},
    // Empty paragraphs: the locale puts vertical tab and form feed first; each keeps its ending.
    {"OnlyBreaksOfEachKind", is("\r\n\n\r\f\v"), 0, is("\v\f\r\n\n\r"), ""},
    {"NoFinalBreak", is("plum\napple"), 0, is("apple\nplum"), ""},
    // The break the host adds for the sort is written as the file's first ending.
    {"NoFinalBreakAfterCrLf", is("c\r\nb\r\na"), 0, is("a\r\nb\r\nc"), ""},
    {"CrLf", is("b\r\na\r\nc\r\n"), 0, is("a\r\nb\r\nc\r\n"), ""},
    {"EachParagraphKeepsItsEnding", is("b\r\nc\na\r"), 0, is("a\rb\r\nc\n"), ""},
    {"LoneCrEndsAParagraph", is("pear\r\r\n"), 0, is("\r\npear\r"), ""},
    {"FormFeedAndVerticalTab", is("b\fa\vc\n"), 0, is("a\vb\fc\n"), ""},
    {"ByteOrderMark", is("\xEF\xBB\xBFpear\nfig\n"), 0,
     is("\xEF\xBB\xBF"
        "fig\npear\n"),
     ""},
    {"Utf16",
     is(std::string("\xFF\xFE"
                    "a\0\n\0",
                    6)),
     1, is(""),
     "hostsim: {file}: line 1: the text is UTF-16 (it starts with a UTF-16 byte order mark); "
     "hostsim reads UTF-8\n"},
    {"Nul", is(std::string("a\nb\0\n", 5)), 1, is(""),
     "hostsim: {file}: line 2: the text holds a NUL byte\n"},
    {"InvalidUtf8AfterALoneCr", is("ok\r\xc3\n"), 1, is(""),
     "hostsim: {file}: line 2: the text is not valid UTF-8\n"},
    {"OutsideTheCodePage", is("a\n\xe4\xb8\xad\n"), 1, is(""),
     "hostsim: {file}: line 2: character U+4E2D does not fit the host's code page 1252\n"},
    {"CrLfAtTheEndOfAConversionBlock", crlf_at_the_block_end, 0, crlf_at_the_block_end_sorted, ""},
    {"Paragraphs30000", [] { return numbered(30000); }, 0, [] { return numbered_sorted(30000); },
     ""},
    {"Paragraphs30001", [] { return numbered(30001); }, 0, [] { return numbered_sorted(30001); },
     cap_note("lines 1 to 30000", "1 line from line 30001")},
    {"Paragraphs100000", [] { return numbered(100000); }, 0, [] { return numbered_sorted(100000); },
     cap_note("lines 1 to 30000", "70000 lines from line 30001")},
    {"Paragraphs30001FromTheSecondLine",
     [] { return "top\n" + numbered(30001) + "bottom\n"; },
     0,
     [] { return "top\n" + numbered_sorted(30001) + "bottom\n"; },
     cap_note("lines 2 to 30001", "1 line from line 30002"),
     {"--lines", "2-30002"}},
};

class AwkwardFile : public testing::TestWithParam<awkward_file> {};

TEST_P(AwkwardFile, GivesItsStatusMessageAndOutput) {
    const awkward_file& a = GetParam();
    const std::string input = own_file("in.txt");
    write(input, a.bytes());
    std::vector<std::string> args = a.options;
    args.push_back(input);
    const sim::program_result r = run(args);
    EXPECT_EQ(r.status, a.status);
    EXPECT_EQ(r.err, naming(a.err, input));
    const std::string out = a.out();
    if (out.size() < 1000) {
        EXPECT_EQ(r.out, out);
    } else {
        EXPECT_TRUE(r.out == out) << "the output of " << r.out.size() << " bytes differs";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AwkwardFile, testing::ValuesIn(awkward_files), test::param_name());

// A text that sorts cleanly comes out of a second sort byte for byte as from the first, and
// --check finds it in order.
class SortedAgain : public testing::TestWithParam<std::pair<const char*, std::string>> {};

TEST_P(SortedAgain, ComesOutTheSame) {
    const std::string first = own_file("first.txt"), second = own_file("second.txt");
    write(first, GetParam().second);
    const sim::program_result r = run({first});
    ASSERT_EQ(r.status, 0);
    const std::string once = r.out;
    write(second, once);
    EXPECT_EQ(run({second}).out, once);
    EXPECT_EQ(run({"--check", second}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SortedAgain,
    testing::Values(std::pair{"MixedEndingsWithoutAFinalOne", std::string("b\r\nc\rd\na\r\ne")},
                    std::pair{"BomAndCrLf", std::string("\xEF\xBB\xBFz\r\ny\r\nx\r\n")},
                    std::pair{"FormFeedsAndTabs", std::string("b\f\vc\ta\n\fq")},
                    std::pair{"LoneCrs", std::string("pear\r\rfig\r\n\r")}),
    [](const auto& p) { return std::string(p.param.first); });

// Windows takes the first names for devices unless they come by a \\?\ path; the last ones are
// outside the ANSI code page. Each input is held open by a reader that shares it with readers
// alone, so that it opens only for reading, as the program must open it.
TEST(ProgramNames, AreFilesWhateverTheyLookLike) {
    const std::string folder = test::own_folder();
    const char* const names[] = {
        "nul.txt",
        "aux.txt",
        "com1.txt",
        "con.txt",
        "prn.txt",
        "lpt1",
        "aux",
        "\xe8\x8b\xb9\xe6\x9e\x9c.txt",         // Chinese
        "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt", // Russian
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = folder + "\\" + name;
        write(path, "b\na\n");
        const HANDLE reader = CreateFileW(test::verbatim(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        const sim::program_result r = run({path});
        CloseHandle(reader);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "a\nb\n");
    }
}

// An input that cannot be read is named with the reason.
TEST(ProgramReads, FailuresNameTheirReason) {
    const std::string folder = test::own_folder();
    const struct {
        std::string input, message;
    } cases[] = {
        {folder, "hostsim: cannot read " + folder + ": it is a folder\n"},
        {folder + "\\none\\in.txt",
         "hostsim: cannot read " + folder + "\\none\\in.txt: Path not found\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const sim::program_result r = run({c.input});
        EXPECT_EQ(r.status, sim::exit_trouble);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
    }
}

// n 1 to n COUNT, one a line, with "n 0" in place of line `wrong` (none when 0).
std::string ascending(int count, int wrong = 0) {
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += "n " + std::to_string(n == wrong ? 0 : n) + "\n";
    return text;
}

struct check_case {
    const char* name;
    std::function<std::string()> bytes;
    int status;
    std::string err; // "{file}" stands for the input's path
    std::vector<std::string> options = {};
};

void PrintTo(const check_case& c, std::ostream* os) {
    *os << c.name;
}

const check_case check_cases[] = {
    {"InOrder", is("a\nb\nc\n"), 0, ""},
    {"EqualNeighbours", is("a\na\nb\n"), 0, ""},
    {"NumbersByValue", is("n 9\nn 10\nn 100\n"), 0, ""},
    {"SecondLine", is("b\na\n"), 1, "hostsim: {file}:2: disorder: a\n"},
    // The sort moves c first, but the first line below a greater one is b.
    {"FirstDisorderNotFirstChange", is("a\nc\nb\n"), 1, "hostsim: {file}:3: disorder: b\n"},
    {"NoFinalBreak", is("a\r\nc\r\nb"), 1, "hostsim: {file}:3: disorder: b\n"},
    {"OnlyTheChosenLines",
     is("c\nb\na\n"),
     1,
     "hostsim: {file}:3: disorder: a\n",
     {"--lines", "2-3"}},
    {"ChosenLinesInOrder", is("c\na\nb\n"), 0, "", {"--lines", "2-3"}},
    {"LongInOrder", [] { return ascending(70000); }, 0, ""},
    {"BeyondTheModulesLimit", [] { return ascending(70000, 65000); }, 1,
     "hostsim: {file}:65000: disorder: n 0\n"},
    {"WhereTwoSortsMeet", [] { return ascending(40000, 30001); }, 1,
     "hostsim: {file}:30001: disorder: n 0\n"},
    {"Unreadable", is(""), 2, "hostsim: cannot read {file}: File not found\n"},
};

class Check : public testing::TestWithParam<check_case> {};

TEST_P(Check, ReportsTheFirstLineOutOfOrder) {
    const check_case& c = GetParam();
    const std::string input = own_file("in.txt");
    DeleteFileW(test::verbatim(input).c_str());
    if (c.status != 2)
        write(input, c.bytes());
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--check", input});
    const sim::program_result r = run(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, naming(c.err, input));
    EXPECT_EQ(r.out, "");
    if (c.status != 2) {
        EXPECT_EQ(read(input), c.bytes()); // --check leaves the file alone
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Check, testing::ValuesIn(check_cases), test::param_name());

TEST(CheckInput, NamesStandardInputAsADash) {
    sim::program_io io;
    io.read_input = [](std::string& bytes, std::string&) {
        bytes = "b\na\n";
        return true;
    };
    const sim::program_result r = sim::run_program({"--check"}, io);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "hostsim: -:2: disorder: a\n");
}

} // namespace
