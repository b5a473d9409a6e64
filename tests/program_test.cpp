// The hostsim program as a person uses it: a text file in, the sorted text out, or one clear line
// about what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "program.h"
#include "test_support.h"

namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

sim::program_result run(std::vector<std::string> args) {
    return sim::run_program(args);
}

struct example {
    const char* name;
    const char* file;
    std::vector<std::string> options;
};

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

// Files of their own for each test: ctest runs the tests side by side.
std::string own_file(const std::string& name) {
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    std::string id = std::string(t->test_suite_name()) + "." + t->name();
    for (char& c : id)
        if (c == '/')
            c = '.';
    return test::beside_program("program_test." + id + "." + name);
}

class Program : public testing::Test {
protected:
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = own_file(name);
        write(path, bytes);
        return path;
    }
};

TEST_F(Program, KeepsLineEndingsAndAMissingFinalEnding) {
    EXPECT_EQ(run({file("crlf.txt", "b\r\na\r\nc\r\n")}).out, "a\r\nb\r\nc\r\n");
    EXPECT_EQ(run({file("nofinal.txt", "plum\napple")}).out, "apple\nplum");
    EXPECT_EQ(run({file("accent.txt", "\xc3\xa9t\xc3\xa9\nzoo\n")}).out,
              "\xc3\xa9t\xc3\xa9\nzoo\n");
}

TEST_F(Program, SortsOnlyTheChosenParagraphs) {
    const std::string input = file("lines.txt", "d\nc\nb\na\n");
    EXPECT_EQ(run({"--lines", "2-3", input}).out, "d\nb\nc\na\n");
    EXPECT_EQ(run({"--lines", "3-4", input}).out, "d\nc\na\nb\n");
}

TEST_F(Program, WritesTheOutputFile) {
    const std::string output = own_file("out.txt");
    const sim::program_result r = run({"-o", output, file("in.txt", "b\na\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read(output), "a\nb\n");
}

TEST_F(Program, ReportsWhatItDid) {
    const sim::program_result r = run({"--stats", "--trace", file("stats.txt", "b\na\n")});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("lines moved: 1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("do_command(203) -> 0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("do_command 2"), std::string::npos) << r.err;
}

TEST_F(Program, ReportsTheModulesRequests) {
    const sim::program_result r = run({"--requests"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("all requests as the host expects"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("event handlers registered: 7 8 9 6 4"), std::string::npos) << r.out;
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

class BadInput : public Program, public testing::WithParamInterface<bad_input> {};

TEST_P(BadInput, GetsOneClearLineAndNoOutput) {
    const bad_input& b = GetParam();
    const std::string output = own_file("kept.txt");
    write(output, "kept");
    std::vector<std::string> args = b.options;
    args.insert(args.begin(), {"-o", output});
    if (std::string(b.name) == "MissingFile")
        args.push_back(test::beside_program("no such file.txt"));
    else
        args.push_back(file("bad.txt", b.bytes));
    const sim::program_result r = run(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(b.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(read(output), "kept");
}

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
        bad_input{"UnknownOption", "a\n", {"--frobnicate"}, "unknown option --frobnicate"},
        bad_input{"OneSeparatorOnly", "a\n", {"--decimal", ","}, "give both"},
        bad_input{"TooFewParagraphs", "a\nb\n", {"--lines", "2-5"}, "fewer paragraphs"},
        bad_input{"EmptyFileDisablesTheItem", "", {}, "the menu item is disabled"}),
    test::param_name());

} // namespace
