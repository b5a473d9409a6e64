#include "text_file.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "model/unicode.h"
#include "paragraphs.h"
#include "program_name.h"

namespace sim {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
// The file is converted a block of lines at a time: two conversion calls per block, and no
// temporary larger than a few blocks however large the file.
constexpr std::size_t block_size = 1 << 20;

constexpr bool is_break_byte(unsigned char c) {
    return c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Where a block that starts at `from` ends: after a LF, or at least where no character and no
// CR LF is cut in two.
std::size_t block_end(std::string_view bytes, std::size_t from) {
    // Past this return, bytes[limit] exists, so the loop below may read bytes[end].
    if (bytes.size() - from <= block_size)
        return bytes.size();
    const std::size_t limit = from + block_size;
    // The search can run back into earlier blocks, hence the test against `from`. Starting at
    // limit - 1 keeps the block within block_size, its LF included.
    const std::size_t lf = bytes.rfind('\n', limit - 1);
    if (lf != std::string_view::npos && lf >= from)
        return lf + 1;
    std::size_t end = limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) and off a LF that follows its CR.
    // Stopping at from + 1 keeps the block non-empty, so the caller's loop moves on.
    while (end > from + 1 && ((static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80 ||
                              (bytes[end] == '\n' && bytes[end - 1] == '\r')))
        --end;
    return end;
}

// The length of the line at the start of `bytes`, its ending included.
std::size_t line_length(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!is_break_byte(static_cast<unsigned char>(bytes[i])))
            continue;
        // CR LF is one ending, so "a\r\nb" gives 3. Vertical tab and form feed end a line here
        // too, which matches how file_to_story counts lines.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        return i + 1;
    }
    return bytes.size();
}

// The first call measures and the second fills. With MB_ERR_INVALID_CHARS a malformed sequence
// makes the call return 0 instead of being replaced, so 0 means bad input unless the input was
// empty.
std::wstring utf16_strict(std::string_view utf8, bool& valid) {
    const int n = static_cast<int>(utf8.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), n, nullptr, 0);
    valid = length > 0 || utf8.empty();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), n, wide.data(), length);
    return wide;
}

// Each UTF-16 unit as one byte of the code page, or false when some character has no byte there.
bool to_code_page(std::wstring_view wide, unsigned code_page, std::string& out) {
    const int n = static_cast<int>(wide.size());
    out.resize(wide.size());
    if (wide.empty())
        return true;
    BOOL lossy = FALSE;
    // WC_NO_BEST_FIT_CHARS keeps a similar-looking character from being put in silently; the
    // default character is used instead and sets `lossy`. The buffer has one byte per unit, so a
    // character that needs two bytes makes the call fail and k differ from n.
    const int k = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), n, out.data(),
                                      n, nullptr, &lossy);
    return k == n && !lossy;
}

// A single-byte code page both ways, read from the platform once, so that text converts a byte
// at a time without a call: the one byte of each UTF-16 unit that has one (0 for none: a NUL is
// refused anyway) and each byte's UTF-8. A multi-byte code page has no table.
class single_byte_table {
public:
    explicit single_byte_table(unsigned code_page) {
        CPINFO info{};
        if (!GetCPInfo(code_page, &info) || info.MaxCharSize != 1)
            return;
        byte_of_.assign(0x10000, 0);
        for (unsigned b = 1; b < 256; ++b) {
            const char c = static_cast<char>(b);
            wchar_t unit = 0;
            if (MultiByteToWideChar(code_page, 0, &c, 1, &unit, 1) != 1)
                return;
            char back = 0;
            BOOL lossy = FALSE;
            if (WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, &unit, 1, &back, 1, nullptr,
                                    &lossy) == 1 &&
                !lossy && back == c)
                byte_of_[unit] = static_cast<unsigned char>(b);
            utf8_[b].size = static_cast<unsigned char>(WideCharToMultiByte(
                CP_UTF8, 0, &unit, 1, utf8_[b].bytes, sizeof utf8_[b].bytes, nullptr, nullptr));
            if (utf8_[b].size == 0)
                return;
            ascii_as_is_ = ascii_as_is_ && (b >= 0x80 || (byte_of_[b] == b && unit == b));
        }
        usable_ = true;
    }

    bool usable() const { return usable_; }

    // The UTF-8 text in the code page, into `out`; false where a byte is not valid UTF-8 of a
    // character below U+10000 that has a byte of its own there (the platform then says what).
    bool to_code_page(std::string_view utf8, std::string& out) const {
        out.resize(utf8.size());
        const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
        const std::size_t n = utf8.size();
        std::size_t o = 0;
        for (std::size_t i = 0; i < n;) {
            if (ascii_as_is_ && i + 4 <= n && plain_ascii(in + i)) {
                std::memcpy(out.data() + o, in + i, 4);
                i += 4;
                o += 4;
                continue;
            }
            std::uint32_t unit = in[i];
            if (unit < 0x80) {
                ++i;
            } else if (unit >= 0xC2 && unit <= 0xDF && i + 1 < n && follows(in[i + 1])) {
                unit = (unit & 0x1F) << 6 | (in[i + 1] & 0x3F);
                i += 2;
            } else if (unit >= 0xE0 && unit <= 0xEF && i + 2 < n && follows(in[i + 1]) &&
                       follows(in[i + 2])) {
                unit = (unit & 0x0F) << 12 | (in[i + 1] & 0x3Fu) << 6 | (in[i + 2] & 0x3F);
                if (unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF))
                    return false;
                i += 3;
            } else {
                return false;
            }
            if (byte_of_[unit] == 0)
                return false;
            out[o++] = static_cast<char>(byte_of_[unit]);
        }
        out.resize(o);
        return true;
    }

    // The UTF-8 of the text at `out`, each CR its ending (codes[i] is the code of text[i]);
    // returns its size. `out` must have room for four bytes a byte of the text.
    template <typename Ending>
    std::size_t to_utf8(std::string_view text, const piece_codes& codes, char* out,
                        Ending ending) const {
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t n = text.size();
        char* o = out;
        for (std::size_t i = 0; i < n;) {
            if (ascii_as_is_ && i + 4 <= n && plain_ascii(in + i)) {
                std::memcpy(o, in + i, 4);
                o += 4;
                i += 4;
                continue;
            }
            if (in[i] == '\r') {
                const std::string_view bytes = ending(codes[i]);
                std::memcpy(o, bytes.data(), bytes.size());
                o += bytes.size();
            } else {
                // Four bytes at once, of which the first `size` count.
                std::memcpy(o, utf8_[in[i]].bytes, sizeof utf8_[in[i]].bytes);
                o += utf8_[in[i]].size;
            }
            ++i;
        }
        return static_cast<std::size_t>(o - out);
    }

private:
    static bool follows(unsigned char c) { return (c & 0xC0) == 0x80; }

    // Four bytes from 14 to 127: no NUL, no break, nothing but ASCII. Below 128, b + 0x72 has its
    // top bit set just when b >= 14, and no byte carries into the next.
    static bool plain_ascii(const unsigned char* p) {
        std::uint32_t w = 0;
        std::memcpy(&w, p, sizeof w);
        constexpr std::uint32_t tops = 0x80808080u;
        return (w & tops) == 0 && ((w + 0x72727272u) & tops) == tops;
    }

    struct utf8_bytes {
        char bytes[4] = {};
        unsigned char size = 0;
    };
    std::vector<unsigned char> byte_of_;
    utf8_bytes utf8_[256];
    bool ascii_as_is_ = true;
    bool usable_ = false;
};

std::string line_message(std::int64_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// What is wrong with one line (its ending included), or an empty string.
std::string line_problem(std::string_view line, unsigned code_page) {
    // NUL is valid UTF-8 and converts without loss, so the checks below would let it pass.
    if (line.find('\0') != std::string_view::npos)
        return "the text holds a NUL byte";
    bool valid = false;
    const std::wstring wide = utf16_strict(line, valid);
    if (!valid)
        return "the text is not valid UTF-8";
    std::string one;
    // Converting one unit at a time finds the first character that doesn't fit, which a call on
    // the whole line wouldn't tell.
    for (std::size_t i = 0; i < wide.size(); ++i)
        if (!to_code_page(wide.substr(i, 1), code_page, one))
            return "character " + code_point_name(wide, i) + " does not fit the host's code page " +
                   std::to_string(code_page);
    return {};
}

// The message for a block that did not convert, naming its first bad line.
std::string block_problem(std::string_view block, std::int64_t first_line, unsigned code_page) {
    for (std::int64_t line = first_line; !block.empty(); ++line) {
        const std::size_t n = line_length(block);
        if (const std::string problem = line_problem(block.substr(0, n), code_page);
            !problem.empty())
            return line_message(line, problem);
        block.remove_prefix(n);
    }
    // Reached when each line converts by itself although the block as a whole did not.
    return line_message(first_line, "the text does not convert");
}

std::string_view ending_bytes(char16_t code, const file_format& format) {
    switch (static_cast<line_ending>(code)) {
    case line_ending::lf:
        return "\n";
    case line_ending::crlf:
        return "\r\n";
    case line_ending::cr:
        return "\r";
    default:
        // Code 0 and unknown codes take the file's first ending. The test for host_made ends the
        // recursion: without it, a first ending of 0 would call this forever.
        return format.first_ending == line_ending::host_made
                   ? "\n"
                   : ending_bytes(static_cast<char16_t>(format.first_ending), format);
    }
}

} // namespace

bool file_to_story(std::string_view bytes, unsigned code_page, story& out, file_format& format,
                   std::string& error) {
    out = story();
    format = {};
    if (bytes.substr(0, 3) == utf8_bom) {
        format.byte_order_mark = true;
        bytes.remove_prefix(3);
    } else if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        error = line_message(1, "the text is UTF-16 (it starts with a UTF-16 byte order mark); " +
                                    program_name() + " reads UTF-8");
        return false;
    }
    bool ending_seen = false;
    std::int64_t line = 1;
    std::string ansi, text;
    std::vector<code_mark> marks;
    const single_byte_table table(code_page);
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t end = block_end(bytes, from);
        const std::string_view block = bytes.substr(from, end - from);
        if (!table.usable() || !table.to_code_page(block, ansi)) {
            bool valid = false;
            const std::wstring wide = utf16_strict(block, valid);
            if (!valid || !to_code_page(wide, code_page, ansi) ||
                ansi.find('\0') != std::string::npos) {
                error = block_problem(block, line, code_page);
                return false;
            }
        }
        // The text is written in place, never longer than the block; only breaks have codes.
        text.resize(ansi.size());
        marks.clear();
        std::size_t length = 0;
        for (std::size_t i = 0; i < ansi.size();) {
            if (i + 4 <= ansi.size() && !may_hold_a_break(ansi.data() + i)) {
                std::memcpy(text.data() + length, ansi.data() + i, 4);
                i += 4;
                length += 4;
                continue;
            }
            const char c = ansi[i++];
            if (!is_break_byte(static_cast<unsigned char>(c))) {
                text[length++] = c;
                continue;
            }
            ++line;
            if (c == '\v' || c == '\f') {
                text[length++] = c;
                continue;
            }
            line_ending ending = line_ending::lf;
            if (c == '\r' && i < ansi.size() && ansi[i] == '\n') {
                ending = line_ending::crlf;
                ++i;
            } else if (c == '\r') {
                ending = line_ending::cr;
            }
            if (!ending_seen)
                format.first_ending = ending;
            ending_seen = true;
            marks.push_back({static_cast<std::uint32_t>(length), static_cast<char16_t>(ending)});
            text[length++] = '\r';
        }
        text.resize(length);
        out.append(text, marks);
        from = end;
    }
    return true;
}

namespace {

constexpr std::size_t emit_size = 1 << 20;

// story_to_file by a single-byte code page's table, into a buffer of its own whose size is its
// room, so that its bytes are filled with zeros once, when they are made: four bytes of room a
// byte of the piece at hand.
bool table_to_file(const story& text, const single_byte_table& table, const file_format& format,
                   const std::function<bool(std::string_view)>& emit) {
    std::string buffer;
    std::size_t used = 0;
    auto room_for = [&](std::size_t bytes) {
        if (buffer.size() < used + bytes)
            buffer.resize(used + bytes);
    };
    if (format.byte_order_mark) {
        room_for(utf8_bom.size());
        std::memcpy(buffer.data(), utf8_bom.data(), utf8_bom.size());
        used = utf8_bom.size();
    }
    bool ok = true;
    text.for_each_piece(0, text.length(), [&](std::string_view piece, const piece_codes& codes) {
        if (!ok)
            return;
        room_for(4 * piece.size());
        used += table.to_utf8(piece, codes, buffer.data() + used,
                              [&](char16_t code) { return ending_bytes(code, format); });
        if (used >= emit_size) {
            ok = emit({buffer.data(), used});
            used = 0;
        }
    });
    return ok && (used == 0 || emit({buffer.data(), used}));
}

} // namespace

bool story_to_file(const story& text, unsigned code_page, const file_format& format,
                   const std::function<bool(std::string_view)>& emit) {
    if (const single_byte_table table(code_page); table.usable())
        return table_to_file(text, table, format, emit);
    std::string out;
    out.reserve(emit_size + 3 * 2 * 4096);
    if (format.byte_order_mark)
        out += utf8_bom;
    std::wstring wide;
    std::string utf8;
    bool ok = true;
    text.for_each_piece(0, text.length(), [&](std::string_view piece, const piece_codes& codes) {
        if (!ok)
            return;
        // The breaks convert to themselves; the k-th CR of the UTF-8 is the k-th of the piece.
        const int n = static_cast<int>(piece.size());
        wide.resize(piece.size());
        const int w = MultiByteToWideChar(code_page, 0, piece.data(), n, wide.data(), n);
        utf8.resize(static_cast<std::size_t>(w) * 3);
        const int u = WideCharToMultiByte(CP_UTF8, 0, wide.data(), w, utf8.data(),
                                          static_cast<int>(utf8.size()), nullptr, nullptr);
        std::size_t next_break = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(u);) {
            const std::size_t cr = utf8.find('\r', i);
            const std::size_t until = std::min(cr, static_cast<std::size_t>(u));
            out.append(utf8, i, until - i);
            if (until == static_cast<std::size_t>(u))
                break;
            next_break = piece.find('\r', next_break);
            out += ending_bytes(codes[next_break++], format);
            i = until + 1;
        }
        if (out.size() >= emit_size) {
            ok = emit(out);
            out.clear();
        }
    });
    return ok && (out.empty() || emit(out));
}

std::string story_to_file(const story& text, unsigned code_page, const file_format& format) {
    std::string out;
    story_to_file(text, code_page, format, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

std::string host_text_to_utf8(std::string_view text, unsigned code_page) {
    const int n = static_cast<int>(text.size());
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        n ? MultiByteToWideChar(code_page, 0, text.data(), n, wide.data(), n) : 0));
    return to_utf8(wide);
}

bool to_host_character(std::string_view utf8, unsigned code_page, char& out) {
    bool valid = false;
    const std::wstring wide = utf16_strict(utf8, valid);
    std::string bytes;
    // Empty input counts as valid UTF-8, so it needs its own test; the size test turns away two or
    // more characters. `out` is left alone on failure.
    if (!valid || wide.empty() || !to_code_page(wide, code_page, bytes) || bytes.size() != 1)
        return false;
    out = bytes[0];
    return true;
}

} // namespace sim
