// The sort's comparison by line keys against compare_lines, which asks CompareStringA for every
// pair of text runs: on random lines of every byte, lines that differ in one place, numbers of
// every length and form, skipped prefixes and both skip modes, the same answer to every pair.
// ctest runs it once per user locale (Wine takes the locale from LC_ALL), and with user locales of
// other code pages than the system's (LC_MESSAGES and LC_CTYPE); ORDALIS_TEST_LOCALE and
// ORDALIS_TEST_SYSTEM_LOCALE name the locales the run must have. Keys are built lazily: what
// LCMapStringA is asked for shows how far each line's key went, that each run is mapped once, and
// which runs are never keyed.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "line_pair.h"
#include "order/line_compare.h"
#include "order/line_keys.h"
#include "order/line_scan.h"
#include "order/line_table.h"
#include "probes/import_hook.h"

namespace {

class line_maker {
public:
    explicit line_maker(unsigned seed) : random_(seed) {}

    // A line's text, without its break.
    std::string make() {
        std::string s;
        const int pieces = static_cast<int>(random_() % 6);
        for (int i = 0; i < pieces; ++i)
            s += piece();
        return s;
    }

    // The line again with one change of the kind that leaves most of it equal.
    std::string vary(std::string s) {
        const std::size_t at = s.empty() ? 0 : random_() % s.size();
        switch (random_() % 9) {
        case 0:
            return s;
        case 1: // another case or accent of a letter
            if (!s.empty())
                s[at] = static_cast<char>(s[at] ^ (random_() % 2 ? 0x20 : 0x80));
            return s;
        case 2: // a character the locale may give no weight
            return s.insert(at, 1, "\x01\x02\x7f\xad\x1f-'"[random_() % 7]);
        case 3: // a leading zero or a trailing fraction zero
            return s.insert(at, random_() % 2 ? "0" : "00");
        case 4:
            return s + "0";
        case 5: // one more or one less digit
            return random_() % 2 || s.empty() ? s.insert(at, 1, digit()) : s.erase(at, 1);
        case 6:
            return s.insert(at, 1, "., "[random_() % 3]);
        case 7:
            return s.insert(at, piece());
        default:
            return s.empty() ? s : s.erase(at);
        }
    }

    char line_break() { return "\x0b\x0c\r\r"[random_() % 4]; }
    std::mt19937& random() { return random_; }

private:
    char digit() { return static_cast<char>('0' + random_() % 10); }

    std::string piece() {
        static const char* words[] = {"item ",
                                      "Item",
                                      "caf\xe9",
                                      "cafe",
                                      "Cafe",
                                      "\xe6"
                                      "ble",
                                      "aeble",
                                      "\xc5"
                                      "se",
                                      "\xe4"
                                      "pple",
                                      "zebra",
                                      "i\xfd",
                                      "I\xdd",
                                      "stra\xdf"
                                      "e",
                                      "co-op",
                                      "coop",
                                      "ch",
                                      "h",
                                      "\xe8",
                                      "\xdf",
                                      " - "};
        std::string s;
        switch (random_() % 8) {
        case 0:
        case 1:
            return words[random_() % std::size(words)];
        case 2: { // any byte but a paragraph break
            const int n = 1 + static_cast<int>(random_() % 4);
            for (int i = 0; i < n; ++i) {
                unsigned char c;
                do
                    c = static_cast<unsigned char>(random_() % 256);
                while (ordalis::is_paragraph_break(c));
                s += static_cast<char>(c);
            }
            return s;
        }
        case 3: { // digits with separators
            const int n = 1 + static_cast<int>(random_() % 9);
            for (int i = 0; i < n; ++i)
                s += random_() % 5 ? std::string(1, digit()) : std::string(1, ",. "[random_() % 3]);
            return s;
        }
        case 4: // a number beyond any fixed width: 250 to 300 digits
            s.assign(250 + random_() % 51, '9');
            s[random_() % s.size()] = digit();
            return s;
        case 5:
            return std::string(random_() % 4, '0') + std::to_string(random_() % 100000);
        case 6:
            return std::to_string(random_() % 1000) + "." + std::to_string(random_() % 1000);
        default:
            return " ";
        }
    }

    std::mt19937 random_;
};

struct separators {
    unsigned char thousands, decimal;
};

std::string narrow_name(const wchar_t* name) {
    char narrow[LOCALE_NAME_MAX_LENGTH] = {};
    WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

class SortKeys : public testing::Test {
protected:
    void SetUp() override {
        wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
        if (const char* expected = std::getenv("ORDALIS_TEST_LOCALE")) {
            GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
            ASSERT_EQ(narrow_name(name), expected) << "the user locale this run is for";
        }
        if (const char* expected = std::getenv("ORDALIS_TEST_SYSTEM_LOCALE")) {
            LCIDToLocaleName(GetSystemDefaultLCID(), name, LOCALE_NAME_MAX_LENGTH, 0);
            ASSERT_EQ(narrow_name(name), expected) << "the system locale this run is for";
        }
    }
};

TEST_F(SortKeys, AnswerAsCompareLinesInEveryPair) {
    const separators choices[] = {{',', '.'}, {'.', ','}, {' ', ','}, {'.', '.'}, {'a', '0'}};
    line_maker maker(20260514);
    for (const separators seps : choices) {
        for (const bool skip : {false, true}) {
            SCOPED_TRACE(std::string("separators '") + static_cast<char>(seps.thousands) + "' '" +
                         static_cast<char>(seps.decimal) + "'" + (skip ? ", skip mode" : ""));
            const ordalis::comparison_rules rules{.thousands_separator = seps.thousands,
                                                  .decimal_separator = seps.decimal,
                                                  .skip_mode = skip};
            // Groups of lines that differ in one place, so that many pairs go deep.
            std::string text;
            while (text.size() < 60000) {
                const std::string base = maker.make();
                for (int k = 0; k < 4; ++k)
                    text += maker.vary(base) + maker.line_break();
            }
            std::vector<std::int32_t> starts(ordalis::line_table_entries);
            std::vector<std::int32_t> order(ordalis::line_table_entries);
            ordalis::line_table table{starts.data(), order.data()};
            const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
            table.build(bytes, static_cast<std::int32_t>(text.size()));
            // Skipped prefixes as a host might report them: none, some, or the whole line.
            std::vector<std::int32_t> skipped(static_cast<std::size_t>(table.lines), 0);
            for (std::int32_t line = 0; skip && line < table.lines; ++line) {
                const std::int32_t length = table.length_of(line);
                const unsigned kind = maker.random()() % 8;
                skipped[static_cast<std::size_t>(line)] = kind == 0 ? length
                                                          : kind < 3
                                                              ? std::min<std::int32_t>(kind, length)
                                                              : 0;
            }
            ordalis::line_keys keys(bytes, table, rules);
            for (int k = 0; k < 40000; ++k) {
                const auto n = static_cast<unsigned>(table.lines);
                const auto a = static_cast<std::int32_t>(maker.random()() % n);
                const auto b = maker.random()() % 2
                                   ? static_cast<std::int32_t>(maker.random()() % n)
                                   : std::min<std::int32_t>(table.lines - 1, a + 1);
                const std::int32_t sa = skipped[static_cast<std::size_t>(a)];
                const std::int32_t sb = skipped[static_cast<std::size_t>(b)];
                const bool expected = ordalis::compare_lines(
                    bytes + starts[static_cast<std::size_t>(a)] + sa, table.length_of(a) - sa,
                    bytes + starts[static_cast<std::size_t>(b)] + sb, table.length_of(b) - sb,
                    rules);
                ASSERT_EQ(keys.belongs_after(a, sa, b, sb), expected)
                    << "lines " << a << " and " << b << ": '"
                    << text.substr(static_cast<std::size_t>(starts[static_cast<std::size_t>(a)]),
                                   static_cast<std::size_t>(table.length_of(a)))
                    << "' against '"
                    << text.substr(static_cast<std::size_t>(starts[static_cast<std::size_t>(b)]),
                                   static_cast<std::size_t>(table.length_of(b)))
                    << "'";
            }
        }
    }
}

// The sort that carries each line's prefix beside its place makes the comparisons of Shell's sort
// by compare_lines, written again here: the same pairs in the same order, asking for the skipped
// prefixes first of the line before, and the same order at the end. On lines that mostly differ
// early the prefixes tell throughout; on lines that tie often and on identical lines they stop
// telling and the sort goes on by the lines alone. A line's prefix is made for its skipped prefix
// of the time, and a host may measure that otherwise in a later comparison.
TEST_F(SortKeys, SortsAsShellSortByCompareLines) {
    struct text_case {
        const char* what;
        bool skip;
        std::string text;
    };
    line_maker maker(20270105);
    std::string distinct, tying, identical;
    while (distinct.size() < 40000)
        distinct += maker.make() + "\r";
    while (tying.size() < 40000) {
        const std::string base = maker.make();
        for (int k = 0; k < 8; ++k)
            tying += maker.vary(base) + "\r";
    }
    for (int k = 0; k < 3000; ++k)
        identical += "item 5 and more\r";
    const text_case cases[] = {
        {"lines that differ early", false, distinct},
        {"lines that tie often", false, tying},
        {"identical lines", false, identical},
        {"lines that differ early, some with skipped prefixes", true, distinct},
        {"lines that tie often, some with skipped prefixes", true, tying}};
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        const ordalis::comparison_rules rules{.skip_mode = c.skip};
        std::vector<std::int32_t> starts(ordalis::line_table_entries);
        std::vector<std::int32_t> order(ordalis::line_table_entries);
        ordalis::line_table table{starts.data(), order.data()};
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.text.data());
        table.build(bytes, static_cast<std::int32_t>(c.text.size()));
        const auto n = static_cast<std::size_t>(table.lines);
        // Skipped prefixes, some of which the host measures otherwise from one comparison to the
        // next; asked is each line asked for, in turn.
        struct host_skips {
            const text_case& c;
            const ordalis::line_table& table;
            std::vector<std::int32_t> asked;
            std::vector<int> times;
            std::int32_t operator()(std::int32_t line) {
                asked.push_back(line);
                const int time = times[static_cast<std::size_t>(line)]++;
                const std::int32_t skip = !c.skip         ? 0
                                          : line % 3 == 0 ? line % 4
                                          : line % 5 == 1 ? time % 2
                                          : line % 5 == 2 ? 1 - time % 2
                                                          : 0;
                return std::min(skip, table.length_of(line));
            }
        };
        host_skips reference_skips{c, table, {}, std::vector<int>(n)};
        std::vector<std::int32_t> expected(order.begin(), order.begin() + table.lines);
        for (std::size_t gap = n / 2; gap > 0; gap /= 2)
            for (std::size_t j = gap; j < n; ++j)
                for (std::size_t k = j; k >= gap; k -= gap) {
                    const std::int32_t a = expected[k - gap], b = expected[k];
                    const std::int32_t sa = reference_skips(a), sb = reference_skips(b);
                    if (!ordalis::compare_lines(bytes + starts[static_cast<std::size_t>(a)] + sa,
                                                table.length_of(a) - sa,
                                                bytes + starts[static_cast<std::size_t>(b)] + sb,
                                                table.length_of(b) - sb, rules))
                        break;
                    std::swap(expected[k - gap], expected[k]);
                }
        host_skips skips{c, table, {}, std::vector<int>(n)};
        ordalis::line_keys keys(bytes, table, rules);
        keys.sort(table.line_order, [&](std::int32_t line) { return skips(line); });
        EXPECT_EQ(skips.asked, reference_skips.asked) << "the lines compared";
        EXPECT_EQ(std::vector<std::int32_t>(order.begin(), order.begin() + table.lines), expected);
    }
}

// The locale's sort key of a whole line, which is the line's key when the line has no digit.
std::string locale_key(const std::string& line) {
    char key[512];
    const int size = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | SORT_STRINGSORT, line.data(),
                                  static_cast<int>(line.size()), key, sizeof key);
    return {key, static_cast<std::size_t>(size > 0 ? size : 0)};
}

// Whether the keys of two lines first differ after the last four bytes that both have: the tail
// that a comparison stepping four bytes at a time would finish byte by byte, where such a
// comparison goes wrong first.
bool differ_in_last_bytes(const std::string& a, const std::string& b) {
    const std::string x = locale_key(a), y = locale_key(b);
    const std::size_t common = std::min(x.size(), y.size());
    std::size_t i = 0;
    while (i < common && x[i] == y[i])
        ++i;
    return i < common && i >= common - common % 4;
}

// The keys' answer for line a against line b, the only two lines of a text.
bool keyed_after(const std::string& a, const std::string& b) {
    const std::string text = a + b;
    std::vector<std::int32_t> starts(ordalis::line_table_entries);
    std::vector<std::int32_t> order(ordalis::line_table_entries);
    ordalis::line_table table{starts.data(), order.data()};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    table.build(bytes, static_cast<std::int32_t>(text.size()));
    ordalis::line_keys keys(bytes, table, ordalis::comparison_rules{});
    return keys.belongs_after(0, 0, 1, 0);
}

// Lines that only case or an accent tells apart, whose keys differ in their weights for case or
// accents, a few bytes before their end: with one letter more or less in front, the difference
// moves in and out of the bytes after the last four.
TEST_F(SortKeys, KeysThatDifferInTheirLastBytes) {
    const char* pairs[][2] = {{"b", "B"}, {"e", "E"}, {"\xe4", "\xc4"}, {"e", "\xe9"}};
    int in_last_bytes = 0;
    for (std::size_t letters = 0; letters < 8; ++letters) {
        for (const auto& pair : pairs) {
            const std::string a = std::string(letters, 'a') + pair[0] + "\r";
            const std::string b = std::string(letters, 'a') + pair[1] + "\r";
            SCOPED_TRACE("'" + a + "' and '" + b + "'");
            in_last_bytes += differ_in_last_bytes(a, b) ? 1 : 0;
            EXPECT_EQ(keyed_after(a, b), test::line_after(a, b));
            EXPECT_EQ(keyed_after(b, a), test::line_after(b, a));
        }
    }
    EXPECT_GT(in_last_bytes, 0) << "no pair whose keys differ only after their last four bytes";
}

// Lines whose packed prefixes (the first 96 bits of each key, compared before the keys) must tell
// the order where the difference lies in bits both have exact, and must not where it lies past
// them: on a tie over 12 letters or more, within a number's digits, after a byte the prefix has no
// code for, in the accents and case that follow a text run's letters, and in skip mode, where a
// line's prefix holds only for the skip it was made for.
struct prefix_case {
    const char* name;
    std::vector<std::string> lines; // without their breaks
    bool skip_mode = false;
};

// A line for each byte that is neither a digit nor a paragraph break, between `before` and `after`.
std::vector<std::string> every_byte_between(const std::string& before, const std::string& after) {
    std::vector<std::string> lines;
    for (int c = 0; c < 256; ++c)
        if (!ordalis::is_digit(static_cast<unsigned char>(c)) &&
            !ordalis::is_paragraph_break(static_cast<unsigned char>(c)))
            lines.push_back(before + static_cast<char>(c) + after);
    return lines;
}

const prefix_case prefix_cases[] = {
    {"letters and punctuation",
     {"apple", "apples", "Apple", "banana", "b", "co-op", "coop", "it's", "its", "a b", "a, b",
      "a.b", "", " ", "zebra", "Zebra"}},
    {"a tie over 11, 12 or 13 letters",
     {"abcdefghijk", "abcdefghijkz", "abcdefghijka", "abcdefghijkl", "abcdefghijklz",
      "abcdefghijkla", "abcdefghijklm", "abcdefghijklmz", "abcdefghijklma", "abcdefghijklmn"}},
    {"numbers",
     {"7",
      "07",
      "7.0",
      "7.01",
      "7.1",
      "70",
      "1.05",
      "1.5",
      "0.5",
      "0.05",
      "0",
      "000",
      "1 z",
      "1.01 a",
      "1 a",
      "2,500 x",
      "2500 y",
      "item 9",
      "item 10",
      "item 9.5",
      "item 9 b",
      "123456789012345678901234567890",
      "123456789012345678901234567891",
      "12345678901234567890123456789 1",
      std::string(260, '9'),
      std::string(259, '9') + "8",
      "1z",
      "1.0z",
      "1.01z",
      "1.1z",
      "10z"}},
    {"bytes without a code, or without a weight",
     {"a\x01"
      "b",
      "ab",
      "a\x7f"
      "b",
      "a\xad"
      "b",
      "a\tb", "\x01",
      "a\xff"
      "b",
      "a\x80"
      "b",
      "a\xb2"
      "b",
      "\xe6"
      "ble",
      "aeble",
      "stra\xdf"
      "e",
      "strasse", "\xfe", "\xfd", std::string("a\0b", 3), std::string("a\0", 2)}},
    {"accents and case after the letters",
     {"abc 5", "Abc 4", "abc 4", "ABC 5", "\xe9 1", "e 2", "E 1", "caf\xe9 3", "cafe 3", "Cafe 2",
      "cafe", "caf\xe9"}},
    {"every byte between two letters", every_byte_between("a", "z")},
    {"skip mode", {"apple", "1 apple", "10 pears", "9 pears", "", "b 2", "b 10", "B 2"}, true},
};

TEST_F(SortKeys, PrefixesTellOnlyWhereBothAreExact) {
    for (const prefix_case& c : prefix_cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const std::string& line : c.lines)
            text += line + "\r";
        std::vector<std::int32_t> starts(ordalis::line_table_entries);
        std::vector<std::int32_t> order(ordalis::line_table_entries);
        ordalis::line_table table{starts.data(), order.data()};
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        table.build(bytes, static_cast<std::int32_t>(text.size()));
        ASSERT_EQ(table.lines, static_cast<std::int32_t>(c.lines.size()));
        const ordalis::comparison_rules rules{.skip_mode = c.skip_mode};
        // In skip mode each line is compared less none and less one character, through the same
        // keys: a prefix made for one skip must not answer for the other.
        const std::vector<std::int32_t> skips =
            c.skip_mode ? std::vector<std::int32_t>{0, 1} : std::vector<std::int32_t>{0};
        ordalis::line_keys keys(bytes, table, rules);
        // The first round makes the prefixes, the next ones look at them.
        for (int round = 0; round < 3; ++round)
            for (const std::int32_t skip : skips)
                for (std::int32_t a = 0; a < table.lines; ++a)
                    for (std::int32_t b = 0; b < table.lines; ++b) {
                        const std::int32_t sa = std::min(skip, table.length_of(a));
                        const std::int32_t sb = std::min(skip, table.length_of(b));
                        const bool expected =
                            ordalis::compare_lines(bytes + starts[static_cast<std::size_t>(a)] + sa,
                                                   table.length_of(a) - sa,
                                                   bytes + starts[static_cast<std::size_t>(b)] + sb,
                                                   table.length_of(b) - sb, rules);
                        ASSERT_EQ(keys.belongs_after(a, sa, b, sb), expected)
                            << "round " << round << ", skip " << skip << ": '"
                            << c.lines[static_cast<std::size_t>(a)] << "' against '"
                            << c.lines[static_cast<std::size_t>(b)] << "'";
                    }
    }
}

// What LCMapStringA is asked for by the module's code in this program: each run whose key it
// gives, with how often, and optionally a refusal of runs that hold a given byte.
decltype(&LCMapStringA) platform_map;
std::map<std::string, int> mapped_runs;
char refused_byte;

int WINAPI recording_map(LCID l, DWORD f, LPCSTR s, int n, LPSTR key, int room) {
    const std::string run = n < 0 ? std::string(s) : std::string(s, static_cast<std::size_t>(n));
    if (refused_byte && run.find(refused_byte) != std::string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int size = platform_map(l, f, s, n, key, room);
    if (size > 0 && room > 0)
        ++mapped_runs[run];
    return size;
}

class RecordedKeys : public SortKeys {
protected:
    void SetUp() override {
        SortKeys::SetUp();
        mapped_runs.clear();
        refused_byte = 0;
        recording = {GetModuleHandleA(nullptr), "KERNEL32.dll", "LCMapStringA", &recording_map};
        platform_map = recording.original();
        ASSERT_TRUE(recording.hooked());
    }

    import_hook<decltype(LCMapStringA)> recording; // until the test is over

    // Every ordered pair of two of the lines (each with its break) through one set of keys, each
    // against compare_lines. A line compared with itself would take its key to the end.
    void compare_every_pair(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r";
        std::vector<std::int32_t> starts(ordalis::line_table_entries);
        std::vector<std::int32_t> order(ordalis::line_table_entries);
        ordalis::line_table table{starts.data(), order.data()};
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        table.build(bytes, static_cast<std::int32_t>(text.size()));
        ASSERT_EQ(table.lines, static_cast<std::int32_t>(lines.size()));
        ordalis::line_keys keys(bytes, table, ordalis::comparison_rules{});
        for (std::int32_t a = 0; a < table.lines; ++a)
            for (std::int32_t b = 0; b < table.lines; ++b)
                if (a != b) {
                    ASSERT_EQ(keys.belongs_after(a, 0, b, 0),
                              test::line_after(lines[static_cast<std::size_t>(a)] + "\r",
                                               lines[static_cast<std::size_t>(b)] + "\r"))
                        << "'" << lines[static_cast<std::size_t>(a)] << "' against '"
                        << lines[static_cast<std::size_t>(b)] << "'";
                }
    }

    static bool mapped_holding(const std::string& piece) {
        for (const auto& [run, times] : mapped_runs)
            if (run.find(piece) != std::string::npos)
                return true;
        return false;
    }
};

// Lines whose first runs all differ: their keys never go past them. Lines that tie over their
// first run and number: their keys go on to the next run, across the number between.
TEST_F(RecordedKeys, KeysGoOnlyAsFarAsComparisonsReach) {
    compare_every_pair({"apple 1 tail", "pear 2 tail", "plum 3 tail", "fig 4 tail", "same 5 left",
                        "same 5 right", "same 6 last"});
    EXPECT_FALSE(mapped_holding(" tail")) << "a run no comparison reached";
    EXPECT_TRUE(mapped_holding(" left"));
    EXPECT_TRUE(mapped_holding(" right"));
    EXPECT_FALSE(mapped_holding(" last")) << "the numbers 5 and 6 decide first";
}

// Lines built from a few runs, met again and again: each distinct run is mapped once. Each line
// has a twin that differs in its last run, so that comparisons reach it.
TEST_F(RecordedKeys, EachDistinctRunIsMappedOnce) {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i)
        for (const char* last : {" end", " ends"})
            lines.push_back(std::string(i % 3 ? "box " : "crate ") + std::to_string(i % 4) +
                            (i % 5 ? " red " : " blue ") + std::to_string(i % 7) + last);
    compare_every_pair(lines);
    ASSERT_FALSE(mapped_runs.empty());
    for (const auto& [run, times] : mapped_runs)
        EXPECT_EQ(times, 1) << "'" << run << "'";
    EXPECT_TRUE(mapped_holding(" end"));
}

// Short lines repeated: they tie by their bytes, and no comparison builds their keys past what
// the other lines ask for.
TEST_F(RecordedKeys, RepeatedShortLinesTieWithoutTheirKeys) {
    compare_every_pair({"same 5 tail", "other 1", "same 5 tail", "same 5 tail"});
    EXPECT_TRUE(mapped_holding("other"));
    EXPECT_FALSE(mapped_holding(" tail")) << "a run only equal lines reach";
}

// The platform refuses runs that hold an 'x', half way through lines whose first runs are keyed:
// those comparisons are made by compare_lines, the others still by the keys.
TEST_F(RecordedKeys, ARefusalHalfWayThroughALine) {
    refused_byte = 'x';
    compare_every_pair(
        {"same 1 x", "same 1 y", "same 1 xy", "same 2 x", "same 1 ", "other 3 x", "same 01 y"});
    EXPECT_EQ(mapped_runs["same "], 1) << "the first run keyed before the refusal";
    EXPECT_EQ(mapped_runs[" y\r"], 1);
}

// The user's ANSI code page, as the locale of this run has it.
unsigned code_page_of_this_run() {
    const char* locale = std::getenv("ORDALIS_TEST_LOCALE");
    const std::string name = locale ? locale : "";
    return name == "ar-SA" ? 1256 : name == "ja-JP" ? 932 : 0;
}

// Where the platform's two functions are known to disagree: the zero-width non-joiner and joiner in
// code page 1256, and a half-width voiced or semi-voiced sound mark after a half-width katakana in
// code page 932.
bool may_disagree(const std::string& run, unsigned code_page) {
    for (std::size_t i = 0; i < run.size(); ++i) {
        const auto c = static_cast<unsigned char>(run[i]);
        const auto before = i ? static_cast<unsigned char>(run[i - 1]) : 0;
        if (code_page == 1256 && (c == 0x9D || c == 0x9E))
            return true;
        if (code_page == 932 && (c == 0xDE || c == 0xDF) && before >= 0xA6 && before <= 0xDF)
            return true;
    }
    return false;
}

// Lines with runs that hold those bytes, and with runs of the same bytes in other places.
const std::vector<std::string> parting_lines = {"ab\x9d"
                                                "c 1",
                                                "ab\x9e"
                                                "c 1",
                                                "abc 1",
                                                "ab 2 c\x9d",
                                                "ab 2 c",
                                                "\xb6\xde"
                                                "a",
                                                "\xb6\xdf"
                                                "a",
                                                "\xb6"
                                                "a",
                                                "\xa6\xde",
                                                "\xdf\xdf",
                                                "a\xde",
                                                "\xe0\xde",
                                                "\xa5\xdf",
                                                "\xb6 3 \xde",
                                                "\xb6 3 \xb6\xde"};

// Runs holding such bytes are never given to LCMapStringA in those code pages, and still are in
// the others; every answer is compare_lines'. The user's code page decides, whatever the
// system's: ctest runs this with the two apart, each way.
TEST_F(RecordedKeys, RunsWhereThePlatformMayDisagreeAreComparedThePlainWay) {
    const unsigned code_page = code_page_of_this_run();
    compare_every_pair(parting_lines);
    for (const auto& [run, times] : mapped_runs)
        EXPECT_FALSE(may_disagree(run, code_page))
            << "'" << run << "' keyed in code page " << code_page;
    EXPECT_EQ(mapped_holding("\x9d"), code_page != 1256);
    EXPECT_EQ(mapped_holding("\xb6\xde"), code_page != 932);
    EXPECT_EQ(mapped_holding("\xa6\xde"), code_page != 932) << "the first half-width katakana";
    EXPECT_EQ(mapped_holding("\xdf\xdf"), code_page != 932) << "the last half-width katakana";
    EXPECT_TRUE(mapped_holding("a\xde")) << "a sound mark after a letter";
    EXPECT_TRUE(mapped_holding("\xe0\xde")) << "after a byte above the katakana";
    EXPECT_TRUE(mapped_holding("\xa5\xdf")) << "after a byte below them";
}

// GetLocaleInfoA refusing to tell the user's code page: that may be either of the two, and no run
// where either may disagree is keyed.
int WINAPI refuses_locale_info(LCID, LCTYPE, LPSTR, int) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

TEST_F(RecordedKeys, AnUnknownCodePageKeysNoRunWhereEitherMayDisagree) {
    {
        const import_hook<decltype(GetLocaleInfoA)> refusing(
            GetModuleHandleA(nullptr), "KERNEL32.dll", "GetLocaleInfoA", &refuses_locale_info);
        ASSERT_TRUE(refusing.hooked());
        compare_every_pair(parting_lines);
    }
    for (const auto& [run, times] : mapped_runs)
        EXPECT_FALSE(may_disagree(run, 1256) || may_disagree(run, 932)) << "'" << run << "' keyed";
    EXPECT_TRUE(mapped_holding("abc")) << "the other runs still keyed";
    EXPECT_TRUE(mapped_holding("a\xde"));
    EXPECT_TRUE(mapped_holding("\xa5\xdf"));
}

// The table of runs hashes each run with its kind. Every run of one or two bytes, of each kind, has
// a hash of its own: a number and a text run of the same length do not share one where the kind
// and the first byte could cancel out (a number 8 and a text ':').
TEST(RunHash, NoTwoShortRunsOfAnyKindsCollide) {
    using keys = ordalis::line_keys;
    EXPECT_NE(keys::hash_of(reinterpret_cast<const unsigned char*>("8"), 1, keys::number_run),
              keys::hash_of(reinterpret_cast<const unsigned char*>(":"), 1, keys::text_run));
    std::map<std::uint32_t, std::string> seen;
    int collisions = 0;
    for (int kind = 0; kind < keys::kinds; ++kind) {
        for (int length = 1; length <= 2; ++length) {
            for (int value = 0; value < 1 << (8 * length); ++value) {
                const unsigned char run[2] = {static_cast<unsigned char>(value),
                                              static_cast<unsigned char>(value >> 8)};
                const std::uint32_t h =
                    keys::hash_of(run, length, static_cast<keys::run_kind>(kind));
                const std::string name = "kind " + std::to_string(kind) + ", " +
                                         std::to_string(length) + " bytes " + std::to_string(value);
                if (const auto [at, fresh] = seen.emplace(h, name); !fresh && ++collisions <= 5)
                    ADD_FAILURE() << name << " has the hash of " << at->second;
            }
        }
    }
    EXPECT_EQ(collisions, 0);
}

} // namespace
