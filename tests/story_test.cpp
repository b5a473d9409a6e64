// The simulator's story against a plain string model: its chunks must never lose or reorder text.
#include <gtest/gtest.h>

#include <random>

#include "story.h"

namespace {

TEST(Story, EditsMatchAPlainStringModel) {
    std::mt19937 random(11);
    sim::story s;
    std::string text;
    std::u16string codes;
    for (int step = 0; step < 20000; ++step) {
        const auto length = static_cast<std::int32_t>(text.size());
        const auto p = static_cast<std::int32_t>(random() % (text.size() + 1));
        if (random() % 2 || length < 10) {
            const std::size_t n = random() % (step % 100 == 0 ? 9000 : 40);
            const std::string piece(n, static_cast<char>('a' + step % 26));
            const std::u16string piece_codes(n, static_cast<char16_t>(step));
            s.insert(p, {piece, piece_codes});
            text.insert(static_cast<std::size_t>(p), piece);
            codes.insert(static_cast<std::size_t>(p), piece_codes);
        } else {
            const auto to = std::min(length, p + static_cast<std::int32_t>(random() % 60));
            const sim::styled_text cut = s.cut(p, to);
            ASSERT_EQ(cut.text,
                      text.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(to - p)));
            text.erase(static_cast<std::size_t>(p), static_cast<std::size_t>(to - p));
            codes.erase(static_cast<std::size_t>(p), static_cast<std::size_t>(to - p));
        }
        ASSERT_EQ(s.length(), static_cast<std::int32_t>(text.size()));
        if (step % 97 == 0) {
            ASSERT_EQ(s.text(), text) << step;
            ASSERT_EQ(s.codes(), codes) << step;
        }
        if (!text.empty()) {
            const auto q = static_cast<std::int32_t>(random() % text.size());
            ASSERT_EQ(s.char_at(q), static_cast<unsigned char>(text[static_cast<std::size_t>(q)]));
            ASSERT_EQ(s.code_at(q), codes[static_cast<std::size_t>(q)]);
        }
    }
}

} // namespace
