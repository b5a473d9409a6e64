// The simulator's story against a plain string model: its pieces must never lose or reorder text
// or codes, however the story is built and edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/story.h"

namespace {

// The plain model: the whole text and its codes as two strings.
struct model {
    // The two strings run in parallel: codes[i] belongs to text[i], so every edit has to change
    // both at the same offset and by the same count.
    std::string text;
    std::u16string codes;

    // With p equal to the length this appends; a p beyond it makes std::string throw. The piece
    // must carry one code per character, or the strings fall out of step.
    void insert(std::int32_t p, const sim::styled_text& piece) {
        text.insert(static_cast<std::size_t>(p), piece.text);
        codes.insert(static_cast<std::size_t>(p), piece.codes);
    }
    // Takes the half-open range from..to, copying it out before the erase; from == to gives an
    // empty piece and changes nothing.
    sim::styled_text cut(std::int32_t from, std::int32_t to) {
        const auto at = static_cast<std::size_t>(from), n = static_cast<std::size_t>(to - from);
        sim::styled_text out{text.substr(at, n), codes.substr(at, n)};
        text.erase(at, n);
        codes.erase(at, n);
        return out;
    }
};

// Every way of reading the story gives the model's text and codes.
void expect_same(const sim::story& s, const model& m, std::mt19937& random) {
    ASSERT_EQ(s.length(), static_cast<std::int32_t>(m.text.size()));
    ASSERT_EQ(s.text(), m.text);
    ASSERT_EQ(s.codes(), m.codes);
    const auto length = static_cast<std::int32_t>(m.text.size());
    const auto from = static_cast<std::int32_t>(random() % (m.text.size() + 1));
    const auto to = from + static_cast<std::int32_t>(random() % (m.text.size() - from + 1));
    std::string copied(static_cast<std::size_t>(to - from), '\0');
    s.copy_text(from, to, copied.data());
    EXPECT_EQ(copied, m.text.substr(static_cast<std::size_t>(from), copied.size()));
    std::string visited;
    std::u16string visited_codes;
    s.for_each_piece(from, to, [&](std::string_view t, const sim::piece_codes& c) {
        ASSERT_FALSE(t.empty());
        visited += t;
        for (std::size_t i = 0; i < t.size(); ++i)
            visited_codes += c[i];
    });
    EXPECT_EQ(visited, copied);
    EXPECT_EQ(visited_codes, m.codes.substr(static_cast<std::size_t>(from), copied.size()));
    for (int probe = 0; probe < 20 && length > 0; ++probe) {
        const auto q = static_cast<std::int32_t>(random() % m.text.size());
        ASSERT_EQ(s.char_at(q), static_cast<unsigned char>(m.text[static_cast<std::size_t>(q)]));
        ASSERT_EQ(s.code_at(q), m.codes[static_cast<std::size_t>(q)]);
    }
}

// A piece whose codes are all 0, now and then not, or all not 0, so that the story keeps some of
// its pieces by marks, others by a code beside every character, and turns the one into the other.
sim::styled_text piece_of(std::size_t n, int step) {
    sim::styled_text piece{std::string(n, static_cast<char>('a' + step % 26)),
                           std::u16string(n, static_cast<char16_t>(step % 3 ? 0 : step))};
    if (step % 3 == 1)
        for (std::size_t i = static_cast<std::size_t>(step) % 7; i < n; i += 1 + i % 9)
            piece.codes[i] = static_cast<char16_t>(1 + i % 4);
    return piece;
}

TEST(Story, EditsMatchAPlainStringModel) {
    std::mt19937 random(11);
    sim::story s;
    model m;
    for (int step = 0; step < 20000; ++step) {
        const auto length = static_cast<std::int32_t>(m.text.size());
        const auto p = static_cast<std::int32_t>(random() % (m.text.size() + 1));
        if (random() % 2 || length < 10) {
            // Mostly short pieces, now and then one that spans several of the story's pieces.
            const sim::styled_text piece =
                piece_of(random() % (step % 100 == 0 ? 20000 : 40), step);
            s.insert(p, piece);
            m.insert(p, piece);
        } else if (random() % 8 == 0) {
            const auto to = std::min(length, p + static_cast<std::int32_t>(random() % 200));
            const auto code = static_cast<char16_t>(random() % 2 ? 0 : 1 + step % 5);
            s.set_codes(p, to, code);
            std::fill(m.codes.begin() + p, m.codes.begin() + to, code);
        } else {
            const auto to = std::min(
                length, p + static_cast<std::int32_t>(random() % (step % 50 == 0 ? 30000 : 60)));
            const sim::styled_text cut = s.cut(p, to);
            const sim::styled_text expected = m.cut(p, to);
            ASSERT_EQ(cut.text, expected.text);
            ASSERT_EQ(cut.codes, expected.codes);
        }
        ASSERT_EQ(s.length(), static_cast<std::int32_t>(m.text.size()));
        if (step % 97 == 0) {
            ASSERT_NO_FATAL_FAILURE(expect_same(s, m, random)) << step;
        }
    }
    ASSERT_NO_FATAL_FAILURE(expect_same(s, m, random));
}

// The sort's own pattern on a long story built by appending: a paragraph cut from anywhere after
// the paste point and pasted there, the paste point moving on through the text.
TEST(Story, KeepsALongTextThroughTheSortsMoves) {
    std::mt19937 random(5);
    sim::story s;
    model m;
    std::vector<std::int32_t> lengths;
    for (int block = 0; block < 10; ++block) {
        std::string text;
        std::u16string codes;
        std::vector<sim::code_mark> marks;
        for (int line = 0; line < 400; ++line) {
            // Some blocks of very short lines, whose breaks are too many for marks.
            const std::size_t n = 1 + random() % (block % 3 == 2 ? 3 : 120);
            text += std::string(n - 1, static_cast<char>('A' + random() % 26)) + '\r';
            codes += std::u16string(n - 1, 0) + static_cast<char16_t>(1 + random() % 3);
            marks.push_back({static_cast<std::uint32_t>(codes.size() - 1), codes.back()});
            lengths.push_back(static_cast<std::int32_t>(n));
        }
        // Half the blocks given as marks, as a file's reading gives them.
        if (block % 2)
            s.append(text, marks);
        else
            s.append(text, codes);
        m.text += text;
        m.codes += codes;
    }
    ASSERT_NO_FATAL_FAILURE(expect_same(s, m, random));
    std::int32_t p = 0;
    for (std::size_t placed = 0; placed + 1 < lengths.size(); ++placed) {
        const std::size_t pick = placed + random() % (lengths.size() - placed);
        std::int32_t from = p;
        for (std::size_t k = placed; k < pick; ++k)
            from += lengths[k];
        const std::int32_t to = from + lengths[pick];
        const sim::styled_text line = s.cut(from, to);
        s.insert(p, line);
        m.insert(p, m.cut(from, to));
        std::rotate(lengths.begin() + static_cast<std::ptrdiff_t>(placed),
                    lengths.begin() + static_cast<std::ptrdiff_t>(pick),
                    lengths.begin() + static_cast<std::ptrdiff_t>(pick) + 1);
        p += lengths[placed];
        if (placed % 500 == 0) {
            ASSERT_NO_FATAL_FAILURE(expect_same(s, m, random)) << placed;
        }
    }
    ASSERT_NO_FATAL_FAILURE(expect_same(s, m, random));
}

// Marks on both sides of every 512th character, wherever the story cuts its pieces, and at the
// first and the last character; in the middle a stretch with a mark on every character, too many
// for the pieces there to keep as marks.
TEST(Story, AppendsMarksAcrossPieces) {
    const std::string text(20000, 'x');
    std::u16string expected(text.size(), 0);
    std::vector<sim::code_mark> marks;
    for (std::uint32_t i = 0; i < text.size(); ++i) {
        if (i % 61 == 0 || (i + 1) % 512 < 3 || i + 1 == text.size() || (i >= 9000 && i < 15000)) {
            marks.push_back({i, static_cast<char16_t>(1 + i % 5)});
            expected[i] = marks.back().code;
        }
    }
    sim::story s;
    s.append(text, marks);
    EXPECT_EQ(s.codes(), expected);
    EXPECT_EQ(s.text(), text);
}

TEST(Story, SetsCodesAcrossPieces) {
    const std::string text(20000, 'x');
    sim::story s(text, 7);
    // The end is exclusive: 4000 to 12344 take code 9, while 3999 and 12345 keep 7.
    s.set_codes(4000, 12345, 9);
    std::u16string expected(20000, 7);
    std::fill(expected.begin() + 4000, expected.begin() + 12345, u'\x09');
    EXPECT_EQ(s.codes(), expected);
    EXPECT_EQ(s.text(), text);
}

} // namespace
