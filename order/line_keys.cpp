#include "order/line_keys.h"

#include <windows.h>

#include <cstring>

#include "order/byte_words.h"
#include "order/line_compare.h"
#include "order/line_scan.h"

namespace ordalis {

namespace {

// The locale's sort key of a text run, as CompareStringA(LOCALE_USER_DEFAULT, SORT_STRINGSORT)
// orders runs. The platform refuses a length of 0, so an empty run is given as "" and -1.
int map_sort_key(const unsigned char* run, std::int32_t length, unsigned char* key, int room) {
    return LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | SORT_STRINGSORT,
                        length ? reinterpret_cast<const char*>(run) : "", length ? length : -1,
                        reinterpret_cast<char*>(key), room);
}

// In skip mode a line whose first run is empty, one that begins with a digit, goes after every
// line that begins with text: its first run's key is one byte above every other first run's.
constexpr unsigned char leading_text = 1, leading_digit = 2;

// The number of significant integer digits: one byte below 255, or 255 and four bytes.
constexpr std::int32_t short_count_limit = 255;

// Lines of at most this many characters and of one length are compared by their bytes before
// their keys: lines repeated in a text then tie without building their keys to the end.
constexpr std::int32_t short_line = 64;

// First blocks, small so that the memory follows what comparisons reach; each then doubles.
constexpr std::int64_t first_key_bytes = 16384;
constexpr std::int64_t first_runs = 256, first_slots = 512, first_nodes = 1024;

// The word's bytes in the other order, without a compiler's builtin (std::byteswap is C++23):
// GCC 12 and Clang 14 make one bswap of it.
constexpr std::uint32_t byte_swapped(std::uint32_t x) {
    return x >> 24 | (x >> 8 & 0xFF00u) | (x << 8 & 0xFF0000u) | x << 24;
}
static_assert(byte_swapped(0x01020304u) == 0x04030201u);

// Below, equal to or above zero as key a sorts before, with or after key b over the bytes both
// have, as memcmp orders them: four bytes at a time, the first the highest, where the platform's
// memcmp may take them one by one (Wine's does, and the sort spent a third of its ordering there).
int compare_keys(const unsigned char* a, const unsigned char* b, std::int32_t common) {
    std::int32_t i = 0;
    for (; i + 4 <= common; i += 4) {
        std::uint32_t x = 0, y = 0;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y)
            return byte_swapped(x) < byte_swapped(y) ? -1 : 1;
    }
    for (; i < common; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// The user's ANSI code page, which CompareStringA and LCMapStringA convert the runs with; 0 when
// the platform does not say. A locale without an ANSI code page of its own also answers 0, and
// the two functions then convert with the system's, so 0 names no code page the keys could trust.
unsigned user_code_page() {
    DWORD code_page = 0;
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                        reinterpret_cast<char*>(&code_page), sizeof code_page))
        return 0;
    return code_page;
}

} // namespace

// FNV-1a over the kind, then the bytes. The kind must be a step of its own: only xored into the
// starting value, it cancels against the first byte (a number 8 and a text ':' collided).
std::uint32_t line_keys::hash_of(const unsigned char* run, std::int32_t length, run_kind kind) {
    constexpr std::uint32_t basis = 2166136261u, prime = 16777619u;
    std::uint32_t h = (basis ^ static_cast<std::uint32_t>(kind)) * prime;
    for (std::int32_t i = 0; i < length; ++i)
        h = (h ^ run[i]) * prime;
    return h;
}

line_keys::line_keys(const unsigned char* text, const line_table& table,
                     const comparison_rules& rules)
    : text_(text), table_(table), rules_(rules) {
    const unsigned code_page = user_code_page();
    disagreeing_ = code_page == 1256  ? disagreeing_bytes::arabic
                   : code_page == 932 ? disagreeing_bytes::japanese
                   : code_page == 0   ? disagreeing_bytes::unknown
                                      : disagreeing_bytes::none;
    if (!index_.reserve(table.lines * static_cast<std::int64_t>(sizeof(line_entry))))
        return;
    for (std::int32_t line = 0; line < table.lines; ++line)
        entries()[line] = {unbuilt, not_started, none, none};
    prefixes_on_ =
        prefixes_.reserve(table.lines * static_cast<std::int64_t>(sizeof(packed_prefix)));
    for (std::int32_t line = 0; prefixes_on_ && line < table.lines; ++line)
        prefixes()[line] = packed_prefix{};
}

bool line_keys::belongs_after(std::int32_t a, std::int32_t skip_a, std::int32_t b,
                              std::int32_t skip_b) {
    if (!prefixes_on_)
        return bytes_or_keys_after(a, skip_a, b, skip_b);
    const packed_prefix& x = prefixes()[a];
    const packed_prefix& y = prefixes()[b];
    if (x.made_for(skip_a) && y.made_for(skip_b)) {
        const int r = prefix_order(x, y);
        tally(r != 0);
        return r != 0 ? r > 0 : bytes_or_keys_after(a, skip_a, b, skip_b);
    }
    // A line met for the first time: the comparison makes its prefix, and whether the prefixes
    // would have told it counts as though they had been looked at.
    const bool after = bytes_or_keys_after(a, skip_a, b, skip_b);
    if (x.made_for(skip_a) && y.made_for(skip_b))
        tally(prefix_order(x, y) != 0);
    return after;
}

bool line_keys::lines_after(placed_line& x, std::int32_t skip_a, placed_line& y,
                            std::int32_t skip_b) {
    const std::int32_t built = node_count_;
    bool after = false;
    if (prefixes_on_ && x.exact != 0 && y.exact != 0 && (skip_a | skip_b) == 0) {
        // Two made prefixes that tie: what belongs_after would find in the lines' own.
        tally(false);
        after = bytes_or_keys_after(x.line, skip_a, y.line, skip_b);
    } else {
        after = belongs_after(x.line, skip_a, y.line, skip_b);
    }
    // A prefix changes only with a segment built.
    if (prefixes_on_ && node_count_ != built) {
        take_prefix(x);
        take_prefix(y);
    }
    return after;
}

// A prefix not made for the whole line is copied as one with no exact bits, which never tells.
void line_keys::take_prefix(placed_line& p) const {
    const packed_prefix& q = prefixes()[p.line];
    for (std::int32_t i = 0; i < 3; ++i)
        p.bits[i] = q.bits[i];
    p.exact = q.made_for(0) ? q.exact : 0;
}

void line_keys::check_prefixes() {
    if (4 * static_cast<std::int64_t>(pass_told_) < pass_comparisons_)
        prefixes_on_ = false;
}

bool line_keys::keys_after(std::int32_t a, std::int32_t skip_a, std::int32_t b,
                           std::int32_t skip_b) {
    const unsigned char* line_a = text_ + table_.line_starts[a] + skip_a;
    const unsigned char* line_b = text_ + table_.line_starts[b] + skip_b;
    const std::int32_t length_a = table_.length_of(a) - skip_a;
    const std::int32_t length_b = table_.length_of(b) - skip_b;
    auto plain = [&] { return compare_lines(line_a, length_a, line_b, length_b, rules_); };
    line_entry* key_a = entry_of(a, skip_a);
    line_entry* key_b = entry_of(b, skip_b);
    if (!key_a || !key_b)
        return plain();
    // Segment by segment: two keys that are equal over a segment's bytes end it at the same place,
    // since each text key ends with its only zero byte and each number's with its first one after
    // the digit count.
    for (std::int32_t na = none, nb = none;;) {
        na = following(*key_a, na, line_a, length_a);
        if (na == none)
            return key_a->scanned == refused ? plain() : length_a > length_b;
        nb = following(*key_b, nb, line_b, length_b);
        if (nb == none)
            return key_b->scanned == refused ? plain() : length_a > length_b;
        const std::int32_t ra = nodes()[na].run, rb = nodes()[nb].run;
        if (ra == rb)
            continue;
        const run_entry& x = runs()[ra];
        const run_entry& y = runs()[rb];
        if (const int r = compare_keys(x.key, y.key, x.size < y.size ? x.size : y.size); r != 0)
            return r > 0;
    }
}

bool line_keys::same_short_lines(std::int32_t a, std::int32_t skip_a, std::int32_t b,
                                 std::int32_t skip_b) {
    // Every comparison that asks counts, so that passes over long lines, or over lines of many
    // lengths, stop asking.
    const std::int32_t length = table_.length_of(a) - skip_a;
    const bool same = length == table_.length_of(b) - skip_b && length <= short_line &&
                      same_bytes(text_ + table_.line_starts[a] + skip_a,
                                 text_ + table_.line_starts[b] + skip_b, length);
    ++bytes_compared_;
    bytes_same_ += same ? 1 : 0;
    if (bytes_compared_ == bytes_interval) {
        bytes_first_ = 8 * bytes_same_ >= bytes_compared_;
        bytes_compared_ = bytes_same_ = 0;
    }
    return same;
}

void line_keys::end_pass() {
    check_prefixes();
    pass_comparisons_ = pass_told_ = 0;
    // Equal lines meet in the late passes, when each has come near its like.
    bytes_first_ = true;
    bytes_compared_ = bytes_same_ = 0;
}

line_keys::line_entry* line_keys::entry_of(std::int32_t line, std::int32_t skip) {
    if (!index_.data())
        return nullptr;
    line_entry& e = entries()[line];
    if (e.skip == unbuilt) {
        e.skip = skip;
        // compare_lines stops where either line ends, so an empty line has an empty key.
        if (table_.length_of(line) == skip)
            e.scanned = 0;
    }
    // The host measured this line differently before: compare it the plain way.
    return e.skip == skip ? &e : nullptr;
}

// The segment after `node` (the first when none), built when comparisons first reach it; none
// when the key is complete or can go no further.
std::int32_t line_keys::following(line_entry& e, std::int32_t node, const unsigned char* line,
                                  std::int32_t length) {
    const std::int32_t next = node == none ? e.first : nodes()[node].next;
    if (next != none || e.scanned == length || e.scanned == refused)
        return next;
    return next_segment(e, line, length);
}

// A line is its first text run, empty when it begins with a digit, then numbers and text runs in
// turn, as compare_lines meets them.
std::int32_t line_keys::next_segment(line_entry& e, const unsigned char* line,
                                     std::int32_t length) {
    std::int32_t end = 0;
    run_kind kind = text_run;
    if (e.scanned == not_started) {
        end = text_run_end(line, length, 0);
        kind = rules_.skip_mode ? leading_text_run : text_run;
    } else if (is_digit(line[e.scanned])) {
        end = scan_number(line, length, e.scanned, rules_).end;
        kind = number_run;
    } else {
        end = text_run_end(line, length, e.scanned);
    }
    const std::int32_t from = e.scanned == not_started ? 0 : e.scanned;
    const std::int32_t run = run_of(line + from, end - from, kind);
    if (run == none || runs()[run].size == no_key ||
        !nodes_.grow((node_count_ + 1) * static_cast<std::int64_t>(sizeof(segment_node)),
                     first_nodes * static_cast<std::int64_t>(sizeof(segment_node)))) {
        e.scanned = refused;
        return none;
    }
    const std::int32_t node = node_count_++;
    nodes()[node] = {run, none};
    if (e.first == none)
        e.first = node;
    else
        nodes()[e.last].next = node;
    e.last = node;
    e.scanned = end;
    if (prefixes_on_)
        prefix_takes(e, node, run);
    return node;
}

// A line's prefix takes each segment as it is built, while its key bytes are at hand; lines that
// begin with the same run take the same first prefix, packed once.
void line_keys::prefix_takes(const line_entry& e, std::int32_t node, std::int32_t run) {
    packed_prefix& p = prefixes()[line_of(e)];
    if (e.first != node) {
        recent_extension& recent =
            recent_extensions_[(run ^ p.bits[0] ^ p.bits[1] ^ p.bits[2] ^ p.exact) %
                               recent_extension_count];
        const std::uint16_t skip_after = p.skip_after;
        p.skip_after = 0;
        if (recent.run != run || !same_prefix(recent.before, p)) {
            recent.run = run;
            recent.before = p;
            add_to_prefix(p, run);
            recent.after = p;
        }
        p = recent.after;
        p.skip_after = skip_after;
        return;
    }
    recent_first_run& recent = recent_first_runs_[run % recent_first_run_count];
    if (recent.run != run) {
        recent.run = run;
        recent.prefix = packed_prefix{};
        add_to_prefix(recent.prefix, run);
    }
    p = recent.prefix;
    // A skip beyond what the prefix holds leaves it unmade: the keys compare such a line.
    // GCOVR_EXCL_BR_START not reached: a skipped prefix of more than 65534 characters
    p.skip_after =
        static_cast<std::uint16_t>(e.skip <= packed_prefix::largest_skip ? e.skip + 1 : 0);
    // GCOVR_EXCL_BR_STOP
}

void line_keys::add_to_prefix(packed_prefix& p, std::int32_t run) const {
    static constexpr packed_prefix::segment segment_of[] = {
        packed_prefix::text_key, packed_prefix::leading_key, packed_prefix::number_key};
    const run_entry& r = runs()[run];
    p.add(r.key, r.size, segment_of[r.shape % kinds]);
}

std::int32_t line_keys::line_of(const line_entry& e) const {
    return static_cast<std::int32_t>(&e - entries());
}

// The run's entry, made with its key the first time these bytes of this kind are met; none when
// the heap refuses room for it.
std::int32_t line_keys::run_of(const unsigned char* run, std::int32_t length, run_kind kind) {
    if (!room_for_a_run())
        return none;
    const std::int64_t shape = static_cast<std::int64_t>(length) * kinds + kind;
    const std::uint32_t hash = hash_of(run, length, kind);
    const auto mask = static_cast<std::uint32_t>(slot_count_ - 1);
    std::uint32_t slot = hash & mask;
    for (; slots()[slot] != 0; slot = (slot + 1) & mask) {
        const std::int32_t id = slots()[slot] - 1;
        const run_entry& r = runs()[id];
        if (r.shape == shape && same_bytes(text_ + r.source, run, length))
            return id;
    }
    // A refused key is kept as refused: the run's lines are compared the plain way from there.
    const unsigned char* key = nullptr;
    const std::int32_t size = make_key(run, length, kind, key);
    const std::int32_t id = run_count_++;
    runs()[id] = {shape, static_cast<std::int32_t>(run - text_), key, size, hash};
    slots()[slot] = id + 1;
    return id;
}

// Room for one more run, with the slots at most half full once it is in.
bool line_keys::room_for_a_run() {
    if (!runs_.grow((run_count_ + 1) * static_cast<std::int64_t>(sizeof(run_entry)),
                    first_runs * static_cast<std::int64_t>(sizeof(run_entry))))
        return false;
    if (2 * (static_cast<std::int64_t>(run_count_) + 1) <= slot_count_)
        return true;
    const std::int64_t count =
        slot_count_ ? 2 * static_cast<std::int64_t>(slot_count_) : first_slots;
    heap_block grown;
    if (!grown.reserve(count * static_cast<std::int64_t>(sizeof(std::int32_t))))
        return false;
    std::memset(grown.data(), 0, static_cast<std::size_t>(grown.capacity()));
    auto* s = reinterpret_cast<std::int32_t*>(grown.data());
    const auto mask = static_cast<std::uint32_t>(count - 1);
    for (std::int32_t id = 0; id < run_count_; ++id) {
        std::uint32_t slot = runs()[id].hash & mask;
        while (s[slot] != 0)
            slot = (slot + 1) & mask;
        s[slot] = id + 1;
    }
    slots_.swap(grown);
    slot_count_ = static_cast<std::int32_t>(count);
    return true;
}

// Appends the run's key to the key blocks and points `key` at it; its size, or no_key when it
// cannot be made.
std::int32_t line_keys::make_key(const unsigned char* run, std::int32_t length, run_kind kind,
                                 const unsigned char*& key) {
    std::int32_t start = used_;
    const std::int32_t size = append_key(run, length, kind, start);
    used_ = start + (size == no_key ? 0 : size);
    key = size == no_key ? nullptr : keys() + start;
    return size;
}

// The key at used_ on; `start` follows it when it moves to a new block.
std::int32_t line_keys::append_key(const unsigned char* run, std::int32_t length, run_kind kind,
                                   std::int32_t& start) {
    // Room for a number's bytes, or for a text key of about three bytes a character.
    if (!make_room(4 * static_cast<std::int64_t>(length) + 16, start))
        return no_key;
    if (kind == number_run)
        return make_number_key(run, length);
    if (may_disagree(run, length))
        return no_key;
    if (kind == leading_text_run) {
        keys()[used_++] = length ? leading_text : leading_digit;
        if (!length)
            return 1;
    }
    int size = map_sort_key(run, length, keys() + used_, key_room());
    if (size == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        const int needed = map_sort_key(run, length, nullptr, 0);
        if (needed > 0 && make_room(needed, start))
            size = map_sort_key(run, length, keys() + used_, key_room());
    }
    if (size <= 0)
        return no_key;
    // Keys of consecutive runs compare as the runs do only when each ends with its one zero byte.
    const unsigned char* key = keys() + used_;
    if (std::memchr(key, 0, static_cast<std::size_t>(size)) != key + size - 1)
        return no_key;
    used_ += size;
    return used_ - start;
}

// The exact value: the number of significant integer digits, those digits, the fraction digits
// without trailing zeros, and a zero byte, which sorts below every fraction digit. At most the
// number's length and six bytes. Returns its size.
std::int32_t line_keys::make_number_key(const unsigned char* run, std::int32_t length) {
    const number_span n = scan_number(run, length, 0, rules_);
    unsigned char* const begin = keys() + used_;
    unsigned char* out = begin;
    if (n.significant_digits < short_count_limit) {
        *out++ = static_cast<unsigned char>(n.significant_digits);
    } else {
        *out++ = short_count_limit;
        for (int shift = 24; shift >= 0; shift -= 8)
            *out++ = static_cast<unsigned char>(static_cast<std::uint32_t>(n.significant_digits) >>
                                                shift);
    }
    for (std::int32_t i = n.first_significant; i < n.integer_end; ++i)
        if (is_digit(run[i]))
            *out++ = run[i];
    std::int32_t last = n.end;
    while (last > n.integer_end + 1 && run[last - 1] == '0')
        --last;
    for (std::int32_t i = n.integer_end + 1; i < last; ++i)
        *out++ = run[i];
    *out++ = 0;
    used_ += static_cast<std::int32_t>(out - begin);
    return static_cast<std::int32_t>(out - begin);
}

// Whether the run holds a byte where the platform's key may order it otherwise than
// CompareStringA: the zero-width non-joiner and joiner of code page 1256, and a half-width
// voiced or semi-voiced sound mark after a half-width katakana in code page 932 (taken on bytes
// alone, so a trail byte in the katakana range counts too: more plain comparisons, never fewer).
// A code page unknown may be either, and both are looked for.
bool line_keys::may_disagree(const unsigned char* run, std::int32_t length) const {
    const bool arabic =
        disagreeing_ == disagreeing_bytes::arabic || disagreeing_ == disagreeing_bytes::unknown;
    const bool japanese =
        disagreeing_ == disagreeing_bytes::japanese || disagreeing_ == disagreeing_bytes::unknown;
    if (!arabic && !japanese)
        return false;
    for (std::int32_t i = 0; i < length; ++i) {
        if (arabic && (run[i] == 0x9D || run[i] == 0x9E))
            return true;
        if (japanese && i > 0 && (run[i] == 0xDE || run[i] == 0xDF) && run[i - 1] >= 0xA6 &&
            run[i - 1] <= 0xDF)
            return true;
    }
    return false;
}

// The last key block that may be asked for is larger than any block: the heap is never asked for
// it, and so the list of blocks never runs out.
static_assert((first_key_bytes << (line_keys::most_key_blocks - 1)) > heap_block::largest_block);

// Room for `bytes` more after used_ in the last key block; when it lacks them, a new block with
// the key begun at `start` carried over. The blocks before stay where they are, and so do their
// keys.
bool line_keys::make_room(std::int64_t bytes, std::int32_t& start) {
    if (key_block_count_ > 0 && bytes <= key_room())
        return true;
    const std::int32_t begun = used_ - start;
    const std::int64_t doubled = first_key_bytes << key_block_count_;
    heap_block& block = key_blocks_[key_block_count_];
    if (!block.reserve(doubled < begun + bytes ? begun + bytes : doubled))
        return false;
    if (begun > 0)
        std::memcpy(block.data(), keys() + start, static_cast<std::size_t>(begun));
    ++key_block_count_;
    start = 0;
    used_ = begun;
    return true;
}

} // namespace ordalis
