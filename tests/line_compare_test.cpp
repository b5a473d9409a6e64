// The comparison of two lines, under Wine's real CompareStringA.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include <windows.h>

#include "order/line_compare.h"
#include "probes/import_hook.h"

namespace {

struct separators {
    char thousands = ',';
    char decimal = '.';
};

bool after(const std::string& a, const std::string& b, separators s = {}, bool skip_mode = false) {
    const ordalis::comparison_rules rules{
        .thousands_separator = static_cast<unsigned char>(s.thousands),
        .decimal_separator = static_cast<unsigned char>(s.decimal),
        .skip_mode = skip_mode};
    return ordalis::compare_lines(reinterpret_cast<const unsigned char*>(a.data()),
                                  static_cast<std::int32_t>(a.size()),
                                  reinterpret_cast<const unsigned char*>(b.data()),
                                  static_cast<std::int32_t>(b.size()), rules);
}

// The same through the form that takes the two separators alone, outside skip mode.
bool after_with_separators(const std::string& a, const std::string& b, separators s) {
    return ordalis::compare_lines(
        reinterpret_cast<const unsigned char*>(a.data()), static_cast<std::int32_t>(a.size()),
        reinterpret_cast<const unsigned char*>(b.data()), static_cast<std::int32_t>(b.size()),
        static_cast<unsigned char>(s.thousands), static_cast<unsigned char>(s.decimal));
}

// A line as the sort hands it over: its text and its paragraph break.
std::string line(const std::string& text) {
    return text + "\r";
}

class Comparison : public testing::Test {};

// `later` belongs after `earlier`; never the other way round.
struct ordered_pair {
    const char* earlier;
    const char* later;
    separators seps;
    const char* why;
};

const ordered_pair ordered_pairs[] = {
    {"item 9", "item 10", {}, "digit runs compare as numbers"},
    {"999", "1,000", {}, "the thousands separator is skipped"},
    {"2.10", "2.5", {}, "fractions by value: 2.1 < 2.5"},
    {"1000", "1,000", {}, "equal numbers fall through to the lengths"},
    {"a1", "a01", {}, "a leading zero only makes the line longer"},
    {"7", "007", {}, "leading zeros"},
    {"1.1", "1.10", {}, "trailing fraction zeros"},
    {"3", "3.", {}, "a decimal separator with no digit after it belongs to the number"},
    {"1.2.3", "1.2.4", {}, "a second decimal separator ends the number and is text"},
    {"1.5", "1,5", {}, "'1,5' reads 15"},
    {"5", "1 2", {' ', ','}, "space as thousands separator: '1 2' reads 12"},
    {"1 2", "5", {}, "with the default separators '1 2' reads 1"},
    {"999", "1.000", {'.', ','}, "full stop as thousands separator"},
    {"1,5", "2", {'.', ','}, "comma as decimal separator"},
    {"1.5.3", "1.53", {'.', '.'}, "one byte for both: its second occurrence ends the number"},
    {"12", "1,,2", {}, "thousands separators anywhere in the integer part: '1,,2' reads 12"},
    {"12a", "12,a", {}, "a number takes a thousands separator after its last digit"},
    {".5", ".40", {}, "a separator before a digit is text"},
    {"item 5", "item x", {}, "an empty run never meets a non-empty one here"},
    {"1 a", "1.0000000000 b", {}, "equal values go on to what follows"},
    // Exact values, whatever the length of the digit string.
    {"2147483646", "2147483647", {}, "the largest value of the exact range"},
    {"1", "2147483648", {}, "2^31 is greater than 1"},
    {"2147483648", "4294967297", {}, "2^32 + 1 is greater than 2^31"},
    {"1", "4294967297", {}, "2^32 + 1 is not 1"},
    {"1.0000000001", "1.0000000002", {}, "ten fraction digits"},
    {"99999999999999999999", "100000000000000000000", {}, "twenty digits and twenty-one"},
    {"0.999999999999999999999", "1", {}, "long fractions"},
    {"0001,000,000,000,000", "1,000,000,000,001", {}, "leading zeros do not count as digits"},
};

TEST_F(Comparison, PairsAreOrderedOneWayOnly) {
    for (const bool skip : {false, true}) {
        for (const ordered_pair& p : ordered_pairs) {
            SCOPED_TRACE(std::string(p.earlier) + " < " + p.later + ": " + p.why +
                         (skip ? " (skip mode)" : ""));
            EXPECT_TRUE(after(line(p.later), line(p.earlier), p.seps, skip));
            EXPECT_FALSE(after(line(p.earlier), line(p.later), p.seps, skip));
        }
    }
    for (const ordered_pair& p : ordered_pairs) {
        SCOPED_TRACE(std::string(p.earlier) + " < " + p.later + ": " + p.why +
                     " (the separators alone)");
        EXPECT_TRUE(after_with_separators(line(p.later), line(p.earlier), p.seps));
        EXPECT_FALSE(after_with_separators(line(p.earlier), line(p.later), p.seps));
    }
}

TEST_F(Comparison, IdenticalAndEmptyLines) {
    for (const char* text : {"item 10", "1,000.5", "", "apples", "3.", "2147483648"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(after(line(text), line(text)));
    }
    EXPECT_FALSE(after("", ""));
    EXPECT_FALSE(after("", line("a")));
    EXPECT_TRUE(after(line("a"), ""));
    EXPECT_FALSE(after("", line("5")));
    EXPECT_TRUE(after(line("5"), ""));
}

TEST_F(Comparison, DecidesBetweenALeadingDigitAndLeadingText) {
    // The locale sorts an empty run before "apples": without skip mode the empty run of
    // '5 apples' decides, in skip mode the line that begins with a digit goes after.
    EXPECT_TRUE(after(line("apples"), line("5 apples")));
    EXPECT_FALSE(after(line("5 apples"), line("apples")));
    const bool skip_mode = true;
    EXPECT_TRUE(after(line("5 apples"), line("apples"), {}, skip_mode));
    EXPECT_FALSE(after(line("apples"), line("5 apples"), {}, skip_mode));
    // A line whose characters were all skipped arrives empty and goes first.
    EXPECT_TRUE(after(line("5"), "", {}, skip_mode));
    EXPECT_FALSE(after("", line("5"), {}, skip_mode));
}

// The comparison as the host's original arithmetic defines it, valid inside its exact range (at
// most nine fraction digits, all digits together at most 2147483647): value and divisor, quotient
// in double precision.
double reference_magnitude(const std::string& number) {
    double value = 0, divisor = 0;
    for (char c : number) {
        if (c == '.' && divisor == 0)
            divisor = 1;
        else if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0'), divisor *= 10;
    }
    return value / (divisor == 0 ? 1 : divisor);
}

TEST_F(Comparison, InsideTheExactRangeAgreesWithTheHostsArithmetic) {
    std::mt19937 random(20261222);
    auto number = [&] {
        std::string digits = std::to_string(random() % 2147483648u);
        const std::size_t fraction = random() % std::min<std::size_t>(10, digits.size());
        const std::size_t point = digits.size() - fraction;
        if (fraction > 0)
            digits = digits.substr(0, point) + "." + digits.substr(point);
        return std::string(random() % 4 == 0 ? random() % 3 : 0, '0') + digits;
    };
    for (int k = 0; k < 20000; ++k) {
        const std::string a = number(), b = random() % 8 ? number() : a + "0";
        const double x = reference_magnitude(a), y = reference_magnitude(b);
        const bool expected = x > y || (x == y && a.size() > b.size());
        ASSERT_EQ(after(line(a), line(b)), expected) << a << " against " << b;
    }
}

TEST_F(Comparison, NeverTrueBothWaysAndNeverAfterItself) {
    std::mt19937 random(7);
    const std::string alphabet = "0123456789.., ,abcXYZ\xe4\xf6-\r\x0b\x0c";
    auto random_line = [&] {
        std::string s(random() % 24, ' ');
        for (char& c : s)
            c = alphabet[random() % alphabet.size()];
        return s;
    };
    const separators choices[] = {{',', '.'}, {'.', ','}, {' ', ','}, {'.', '.'}, {'a', '0'}};
    for (int k = 0; k < 20000; ++k) {
        const separators s = choices[random() % std::size(choices)];
        const bool skip = random() % 2 != 0;
        const std::string a = random_line(), b = random_line();
        ASSERT_FALSE(after(a, a, s, skip)) << a;
        ASSERT_FALSE(after(a, b, s, skip) && after(b, a, s, skip)) << a << " | " << b;
    }
}

// CompareStringA as the platform gives it, and a stand-in that fails (answers 0) for any run that
// holds an 'X', put in this program's import table for one test.
decltype(&CompareStringA) platform_compare;

int WINAPI failing_on_x(LCID l, DWORD f, LPCSTR a, int na, LPCSTR b, int nb) {
    if (std::string(a, static_cast<std::size_t>(na)).find('X') != std::string::npos ||
        std::string(b, static_cast<std::size_t>(nb)).find('X') != std::string::npos)
        return 0;
    return platform_compare(l, f, a, na, b, nb);
}

class FailingPlatform : public Comparison {
protected:
    void SetUp() override {
        Comparison::SetUp();
        failing = {GetModuleHandleA(nullptr), "KERNEL32.dll", "CompareStringA", &failing_on_x};
        platform_compare = failing.original();
        ASSERT_TRUE(failing.hooked());
    }

    import_hook<decltype(CompareStringA)> failing; // until the test is over
};

TEST_F(FailingPlatform, AFailedRunComparisonCountsAsEqual) {
    // "Xb " against "a ": the platform fails, so the numbers that follow decide.
    EXPECT_TRUE(after(line("Xb 5"), line("a 3")));
    EXPECT_FALSE(after(line("a 3"), line("Xb 5")));
    EXPECT_FALSE(after(line("Xb 3"), line("a 5")));
    // Everything after fails too: the lengths decide.
    EXPECT_FALSE(after(line("5X"), line("5Xa")));
    EXPECT_TRUE(after(line("5Xab"), line("5Xa")));
    // Where the platform answers, it still decides as before.
    EXPECT_TRUE(after(line("b 3"), line("a 5")));
}

} // namespace
