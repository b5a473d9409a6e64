// A host story: 8-bit text with a 16-bit code per character (its style, say), one position per
// character. The text lies in pieces of a few kilobytes held in a balanced tree ordered by
// position (a treap whose nodes know how many characters their subtree holds), so that reading a
// character, cutting or pasting a paragraph costs microseconds whether the story holds a page or a
// hundred megabytes, and building a story of n characters costs O(n). A piece whose codes are
// mostly 0 (a file's, where only the breaks carry one) keeps only the others, so that a cut or a
// paste of it moves about a byte a character.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace sim {

using code_string = std::u16string; // one 16-bit code per character

struct styled_text {
    std::string text;
    code_string codes;
};

// A character's code that is not 0, by the character's offset in a text.
struct code_mark {
    std::uint32_t offset;
    char16_t code;
};

class stored_piece;

// The codes of one piece of a story as for_each_piece hands it out: codes[i] is the code of the
// piece's i-th character. Valid while the story is not changed.
class piece_codes {
public:
    piece_codes(const stored_piece& piece, std::size_t offset) : piece_(&piece), offset_(offset) {}
    char16_t operator[](std::size_t i) const;

private:
    const stored_piece* piece_;
    std::size_t offset_;
};

class story {
public:
    story();
    explicit story(std::string_view text, char16_t code = 0);
    story(story&&) noexcept;
    story& operator=(story&&) noexcept;
    story(const story&) = delete;
    story& operator=(const story&) = delete;
    ~story();

    std::int32_t length() const;
    bool valid_position(std::int32_t p) const { return p >= 0 && p <= length(); }

    unsigned char char_at(std::int32_t p) const;
    char16_t code_at(std::int32_t p) const;
    styled_text range(std::int32_t from, std::int32_t to) const;
    // The same into `out`, whose memory it reuses.
    void range(std::int32_t from, std::int32_t to, styled_text& out) const;
    std::string text() const { return range(0, length()).text; }
    code_string codes() const { return range(0, length()).codes; }
    // The text of from..to into `out`, which has room for to - from characters.
    void copy_text(std::int32_t from, std::int32_t to, char* out) const;
    // Calls `visit` with the text and codes of from..to, piece by piece, in order.
    using piece_visitor = std::function<void(std::string_view, const piece_codes&)>;
    void for_each_piece(std::int32_t from, std::int32_t to, const piece_visitor& visit) const;

    void insert(std::int32_t p, const styled_text& piece);
    void append(std::string_view text, std::u16string_view codes);
    // The same with the codes as marks, in order: every other character has code 0.
    void append(std::string_view text, std::span<const code_mark> marks);
    styled_text cut(std::int32_t from, std::int32_t to);
    // The same into `out`, whose memory it reuses: a host that cuts many paragraphs keeps one.
    void cut(std::int32_t from, std::int32_t to, styled_text& out);
    void set_codes(std::int32_t from, std::int32_t to, char16_t code);

    struct node;

private:
    // Appends pieces of at most a piece's size, make_piece(from, size) for each.
    template <typename MakePiece>
    void append_pieces(std::size_t length, MakePiece make_piece);

    std::unique_ptr<node> root_;
    std::uint32_t seed_ = 0x9E3779B9u; // for the nodes' priorities
};

} // namespace sim
