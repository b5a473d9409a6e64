// Full sorts through the menu with separators that are unusual bytes: a digit, a paragraph break,
// the same byte for both, and bytes above 127. The number scan tests the decimal separator first,
// then digits, then the thousands separator; with a digit for a separator that order decides.
#include <gtest/gtest.h>

#include "sort_fixture.h"

namespace {

// Code page 1252's no-break space and middle dot.
#define NO_BREAK_SPACE "\xa0"
#define MIDDLE_DOT "\xb7"

struct separator_case {
    const char* name;
    char decimal, thousands;
    const char* text;
    const char* sorted;
};

void PrintTo(const separator_case& c, std::ostream* os) {
    *os << c.name;
}

const separator_case separator_cases[] = {
    // A digit is a digit before it is a thousands separator: '100' is a hundred.
    {"ThousandsSeparatorIsADigit", '.', '0', "100\r20\r3\r", "3\r20\r100\r"},
    // The decimal separator is tested before digits: '251' reads 2.1, '55' 0.5 and '5' 0; after
    // the fraction has begun, a 5 is a digit.
    {"DecimalSeparatorIsADigit", '5', ',', "3\r251\r5\r15\r55\r", "5\r55\r15\r251\r3\r"},
    // The first comma starts the fraction and the next ends the number: '1,2,3' reads 1.2.
    {"BothTheSameByte", ',', ',', "2\r1,5\r1,2,3\r", "1,2,3\r1,5\r2\r"},
    // A break that is the decimal separator belongs to the number before it, so '2' and its break
    // compare equal to '2' and another break, and stay as they stand.
    {"DecimalSeparatorIsABreak", '\r', ',', "2\r2\x0b", "2\r2\x0b"},
    {"ThousandsSeparatorIsABreak", '.', '\x0b', "2\r2\x0b", "2\r2\x0b"},
    // Without that, the breaks themselves are compared: 11 sorts before 13.
    {"BreaksThatAreNoSeparators", '.', ',', "2\r2\x0b",
     "2\x0b"
     "2\r"},
    // No-break space groups the thousands, a middle dot starts the fraction.
    {"EightBitSeparators", MIDDLE_DOT[0], NO_BREAK_SPACE[0],
     "1" NO_BREAK_SPACE "000\r999\r2" MIDDLE_DOT "5\r2" MIDDLE_DOT "10\r",
     "2" MIDDLE_DOT "10\r2" MIDDLE_DOT "5\r999\r1" NO_BREAK_SPACE "000\r"},
};

class Separators : public test::SortThroughMenu,
                   public testing::WithParamInterface<separator_case> {};

TEST_P(Separators, DecideTheOrderOfAWholeSort) {
    const separator_case& c = GetParam();
    host.world.number_format.record = sim::number_format_record{c.decimal, c.thousands};
    sim::text_box& box = session.open(c.text);
    session.select_all();
    choose();
    EXPECT_EQ(box.text.text(), c.sorted);
    EXPECT_EQ(host.world.number_format.released, 1);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Separators, testing::ValuesIn(separator_cases), test::param_name());

} // namespace
