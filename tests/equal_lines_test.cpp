// The order of lines that compare equal but differ: numbers that read the same value with the
// same length ('1,0', '10,', '010' or '7.0', '0,7', '007'). Which of them ends first is decided by
// Shell's gaps and the inner step alone, so the result is checked against those steps written
// again in the test, for every size from 1 to 300 lines and a few of thousands.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "shell_model.h"
#include "sort_fixture.h"

namespace {

// Ways of writing the digit d that all read d with the default separators.
const char* const spellings[] = {"00d", "0,d", "0d,", "d,,", "d.0",  "d,.", "0d.",
                                 "d",   "0d",  "d,",  "d.",  "d.00", "00,d"};

// The value as a reader of the number format works it out: comma groups skipped, full stop
// starting the fraction.
double value_of(const std::string& line) {
    double value = 0, scale = 0;
    for (char c : line) {
        if (c == '.' && scale == 0)
            scale = 1;
        else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            scale *= 10;
        }
    }
    return scale > 0 ? value / scale : value;
}

class EqualLines : public test::SortThroughMenu {};

TEST_F(EqualLines, EndInTheOrderOfShellsSteps) {
    std::mt19937 random(1122);
    std::vector<int> sizes(300);
    std::iota(sizes.begin(), sizes.end(), 1);
    sizes.insert(sizes.end(), {1024, 2000, 4097});
    for (int n : sizes) {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) {
            std::string line = spellings[random() % std::size(spellings)];
            const char digit = static_cast<char>('1' + random() % 3);
            for (char& c : line)
                if (c == 'd')
                    c = digit;
            lines.push_back(line + "\r");
        }
        std::vector<int> order(lines.size());
        std::iota(order.begin(), order.end(), 0);
        test::shell_model(order, [&](int a, int b) {
            const std::string &x = lines[static_cast<std::size_t>(a)],
                              &y = lines[static_cast<std::size_t>(b)];
            const double vx = value_of(x), vy = value_of(y);
            return vx > vy || (vx == vy && x.size() > y.size());
        });
        std::string text, expected;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            expected += lines[static_cast<std::size_t>(order[i])];
        }
        SCOPED_TRACE(std::to_string(n) + " lines");
        sim::text_box& box = session.open(text);
        session.select_all();
        choose();
        ASSERT_EQ(box.text.text(), expected);
    }
}

} // namespace
