// The simulator's text files against the platform: a file read into the story holds what the
// platform's own conversions make of it (UTF-8 to UTF-16, strictly, then to the host's code page
// without best fit, one byte a character), a file that they refuse is refused, and the story
// written back is the file again, in every code page a user locale may give the host.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "program/text_file.h"

namespace {

// The story the platform makes of a file without a byte order mark, or false when it refuses it.
bool platform_story(const std::string& file, unsigned code_page, std::string& text,
                    std::u16string& codes) {
    const int n = static_cast<int>(file.size());
    std::wstring wide(file.size(), L'\0');
    const int w =
        n ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, file.data(), n, wide.data(), n) : 0;
    if (n && w == 0)
        return false;
    std::string bytes(static_cast<std::size_t>(w), '\0');
    BOOL lossy = FALSE;
    if (w && (WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), w, bytes.data(), w,
                                  nullptr, &lossy) != w ||
              lossy))
        return false;
    if (bytes.find('\0') != std::string::npos)
        return false;
    text.clear();
    codes.clear();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char16_t code = 0;
        if (bytes[i] == '\n') {
            code = 1;
        } else if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            code = 2;
            ++i;
        } else if (bytes[i] == '\r') {
            code = 3;
        }
        text += code ? '\r' : bytes[i];
        codes += code;
    }
    return true;
}

// A few lines of what files hold: ASCII, the code page's own characters, characters it lacks,
// every line ending, and now and then a byte or sequence that is not valid UTF-8.
class file_maker {
public:
    file_maker(unsigned code_page, unsigned seed) : code_page_(code_page), random_(seed) {}

    std::string make(std::size_t pieces, bool valid) {
        std::string s;
        for (std::size_t i = 0; i < pieces; ++i)
            s += piece(valid);
        return s;
    }

private:
    std::string utf8_of(wchar_t unit) {
        char out[4];
        const int n = WideCharToMultiByte(CP_UTF8, 0, &unit, 1, out, sizeof out, nullptr, nullptr);
        return {out, static_cast<std::size_t>(n)};
    }

    std::string piece(bool valid) {
        static const char* endings[] = {"\n", "\r\n", "\r", "\v", "\f"};
        static const char* invalid[] = {
            "\x80",         "\xC3",     "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF",
            "\xED\xA0\x80", "\xE2\x82", "\xFE",     "\xFF",     "\xF8\x88\x80\x80\x80"};
        switch (random_() % (valid ? 6 : 8)) {
        case 0:
        case 1: {
            std::string s;
            for (unsigned k = random_() % 12; k > 0; --k)
                s += static_cast<char>(' ' + random_() % 95);
            return s;
        }
        case 2: { // a character of the code page, by one of its bytes
            const char byte = static_cast<char>(0x80 + random_() % 128);
            wchar_t unit = 0;
            return MultiByteToWideChar(code_page_, 0, &byte, 1, &unit, 1) == 1 ? utf8_of(unit) : "";
        }
        case 3:
            return endings[random_() % std::size(endings)];
        case 4: // a character from anywhere below U+10000 but the surrogates, or above it
            if (valid && random_() % 4 != 0)
                return "x";
            if (random_() % 8 == 0)
                return "\xF0\x9F\x98\x80";
            for (;;) {
                const auto unit = static_cast<wchar_t>(1 + random_() % 0xFFFF);
                if (unit < 0xD800 || unit > 0xDFFF)
                    return utf8_of(unit);
            }
        case 5: // control bytes, tab and NUL among them
            return std::string(1, static_cast<char>(random_() % 14));
        default:
            return invalid[random_() % std::size(invalid)];
        }
    }

    unsigned code_page_;
    std::mt19937 random_;
};

class TextFile : public testing::TestWithParam<unsigned> {};

TEST_P(TextFile, ReadsAsThePlatformConvertsAndWritesTheFileBack) {
    const unsigned code_page = GetParam();
    file_maker maker(code_page, 20270105 + code_page);
    int read = 0, refused = 0;
    for (int k = 0; k < 3000; ++k) {
        // Mostly lines a code page can hold, where the whole file converts.
        const std::string file = maker.make(1 + k % 16, k % 3 != 0);
        std::string text;
        std::u16string codes;
        const bool expected = platform_story(file, code_page, text, codes);
        sim::story story;
        sim::file_format format;
        std::string error;
        ASSERT_EQ(sim::file_to_story(file, code_page, story, format, error), expected)
            << testing::PrintToString(file) << ": " << error;
        if (!expected) {
            ++refused;
            continue;
        }
        ++read;
        ASSERT_EQ(story.text(), text) << testing::PrintToString(file);
        ASSERT_EQ(story.codes(), codes) << testing::PrintToString(file);
        ASSERT_EQ(sim::story_to_file(story, code_page, format), file);
    }
    EXPECT_GT(read, 500);
    EXPECT_GT(refused, 100);
}

// A file of megabytes goes through in blocks, whose ends fall inside lines and between the
// bytes of characters: the same story and the same file back.
TEST_P(TextFile, ALargeFileReadsInBlocks) {
    const unsigned code_page = GetParam();
    file_maker maker(code_page, 7 + code_page);
    std::string file;
    while (file.size() < 3 * 1024 * 1024) {
        const std::string line = maker.make(8, true);
        std::string text;
        std::u16string codes;
        if (platform_story(line, code_page, text, codes))
            file += line;
    }
    std::string text;
    std::u16string codes;
    ASSERT_TRUE(platform_story(file, code_page, text, codes));
    sim::story story;
    sim::file_format format;
    std::string error;
    ASSERT_TRUE(sim::file_to_story("\xEF\xBB\xBF" + file, code_page, story, format, error))
        << error;
    EXPECT_TRUE(format.byte_order_mark);
    EXPECT_EQ(story.text(), text);
    EXPECT_EQ(story.codes(), codes);
    EXPECT_EQ(sim::story_to_file(story, code_page, format), "\xEF\xBB\xBF" + file);
}

// The ANSI code pages of Windows' user locales: the single-byte ones and a multi-byte one.
INSTANTIATE_TEST_SUITE_P(CodePages, TextFile,
                         testing::Values(874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u,
                                         1257u, 1258u, 932u),
                         [](const testing::TestParamInfo<unsigned>& p) {
                             return "cp" + std::to_string(p.param);
                         });

} // namespace
