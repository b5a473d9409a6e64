// A host story: 8-bit text with a 16-bit code per character (its style, say), one position per
// character. Stored in chunks of a few kilobytes, so that cutting or pasting a paragraph costs
// microseconds even in a story of 30000 paragraphs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using code_string = std::u16string; // one 16-bit code per character

struct styled_text {
    std::string text;
    code_string codes;
};

class story {
public:
    story() = default;
    explicit story(std::string_view text, char16_t code = 0);

    std::int32_t length() const { return length_; }
    bool valid_position(std::int32_t p) const { return p >= 0 && p <= length_; }

    unsigned char char_at(std::int32_t p) const;
    char16_t code_at(std::int32_t p) const;
    styled_text range(std::int32_t from, std::int32_t to) const;
    std::string text() const { return range(0, length_).text; }
    code_string codes() const { return range(0, length_).codes; }

    void insert(std::int32_t p, const styled_text& piece);
    styled_text cut(std::int32_t from, std::int32_t to);
    void set_codes(std::int32_t from, std::int32_t to, char16_t code);

private:
    struct location {
        std::size_t chunk;
        std::int32_t offset;
    };
    location locate(std::int32_t p) const; // p == length_ gives the end of the last chunk
    void split(std::size_t chunk, std::int32_t offset);
    void merge_around(std::size_t chunk);
    void touched() { starts_valid_ = false; }

    std::vector<styled_text> chunks_;
    mutable std::vector<std::int32_t> starts_; // first position of each chunk, rebuilt on demand
    mutable bool starts_valid_ = false;
    std::int32_t length_ = 0;
};

} // namespace sim
