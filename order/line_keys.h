// The sort's comparison with sort keys: the same answers as compare_lines, without a locale call
// per comparison. A line's key is the sequence of its segments: the locale's sort key of each text
// run and the exact value of each number, in order, so that two keys compared byte by byte differ
// first where compare_lines would decide; when one key runs out first or they are equal, the
// lengths decide as there.
//
// Keys are made lazily: a line's key is built one segment at a time, only as far as comparisons
// reach, and a comparison extends it only where two keys tie over what is built. A segment is made
// once per distinct run of bytes and shared by every line that holds that run, so two equal runs
// compare as one without reading their keys. Where a segment cannot be made (the locale refuses
// it, gives a malformed key or may order the run otherwise than CompareStringA, or the heap
// refuses memory), every comparison that reaches it is made with compare_lines. Repeated lines
// tie cheaply: short lines of the same bytes are equal before their keys are read, while a pass
// meets such lines.
//
// Beside each line's key lies its packed prefix (order/packed_prefix.h), made from the segments as
// they are built: a comparison looks at the two prefixes first and reads the keys only where they
// do not tell. A comparison of a line met for the first time makes its prefix and counts whether
// the prefixes would have told it. Where they tell less than a quarter of a pass's comparisons so
// far (looked at every 1024 and at the pass's end), the rest of the sort reads the keys alone.
//
// From its second pass on, sort() moves a copy of each line's prefix with the line's place, 16
// bytes a line, so that a comparison finds both prefixes where the places are instead of at two
// lines anywhere in memory. A copy changes only when a comparison builds a segment of its line.
// The first pass meets every line and makes its prefix; where the prefixes stop telling in it,
// the places are never asked for.
#pragma once

#include <cstdint>

#include "order/comparison_rules.h"
#include "order/line_scan.h"
#include "order/line_table.h"
#include "order/module_heap.h"
#include "order/packed_prefix.h"

namespace ordalis {

class line_keys {
public:
    // The lines of `table` over `text`, which must stay as they are while the keys are used.
    line_keys(const unsigned char* text, const line_table& table, const comparison_rules& rules);

    // compare_lines' answer under the rules for line a less its first skip_a characters against
    // line b less its first skip_b.
    bool belongs_after(std::int32_t a, std::int32_t skip_a, std::int32_t b, std::int32_t skip_b);

    // Called after each pass of the sort: whether the prefixes are looked at in the next passes.
    void end_pass();

    // Sorts order[0..lines), the table's lines, as shell_sort with belongs_after and end_pass
    // would: the same comparisons, in the same order, with the same answers and exchanges.
    // skipped(line) is the line's skipped prefix, asked for before each comparison, first for the
    // line before, then for the line after.
    template <typename Skipped>
    void sort(std::int32_t* order, Skipped skipped);

    // The kinds of run that are keyed apart, and the hash the table of runs is kept by, which
    // takes the kind in as one more byte: runs of other bytes or another kind collide no more
    // often than any two runs.
    enum run_kind : std::int32_t { text_run, leading_text_run, number_run, kinds };
    static std::uint32_t hash_of(const unsigned char* run, std::int32_t length, run_kind kind);

private:
    // A line's key as built so far: a list of segments, and how far into the line they reach.
    struct line_entry {
        std::int32_t skip;        // the skipped prefix the key is made for; unbuilt before
        std::int32_t scanned;     // characters the segments cover, not_started or refused
        std::int32_t first, last; // segment nodes, none before the first is built
    };
    struct segment_node {
        std::int32_t run;  // in runs_
        std::int32_t next; // the line's next segment, or none
    };
    // One distinct run of bytes of one kind and its key.
    struct run_entry {
        std::int64_t shape;       // length * kinds + kind
        std::int32_t source;      // offset in text_ of the run's first byte
        const unsigned char* key; // in one of the key blocks
        std::int32_t size;        // of the key, no_key when none can be made
        std::uint32_t hash;
    };
    // Code pages where CompareStringA and LCMapStringA are known to disagree on some bytes, and a
    // code page unknown, which may be any of them.
    enum class disagreeing_bytes { none, arabic, japanese, unknown };

    static constexpr std::int32_t unbuilt = -1, no_key = -1, none = -1;
    static constexpr std::int32_t not_started = -1, refused = -2;

    // A line's place in the sort, with a copy of its prefix for the line less no skipped prefix:
    // the bits and how many are exact, none while no such prefix is made.
    struct placed_line {
        std::uint32_t bits[3];
        std::uint16_t line;
        std::uint16_t exact;
    };
    static_assert(sizeof(placed_line) == 16 && line_table_entries <= 0x10000);

    // belongs_after for two places: by the copies where they tell, else by the lines, whose
    // prefixes the places then take as the comparison leaves them.
    bool placed_after(placed_line& x, std::int32_t skip_a, placed_line& y, std::int32_t skip_b) {
        if (prefixes_on_ && (skip_a | skip_b) == 0) {
            if (const int r = prefix_order(x.bits, x.exact, y.bits, y.exact); r != 0) {
                tally(true);
                return r > 0;
            }
        }
        return lines_after(x, skip_a, y, skip_b);
    }
    bool lines_after(placed_line& x, std::int32_t skip_a, placed_line& y, std::int32_t skip_b);
    // The sort's passes from `gap` on by places, while the prefixes tell; the gap left.
    template <typename Skipped>
    std::int32_t placed_passes(std::int32_t* order, std::int32_t gap, placed_line* placed,
                               Skipped skipped);
    void take_prefix(placed_line& p) const;
    // belongs_after by the keys alone.
    bool keys_after(std::int32_t a, std::int32_t skip_a, std::int32_t b, std::int32_t skip_b);
    // keys_after, where two short lines of one length and the same bytes are equal at once (the
    // first not after the second) while the pass finds such lines.
    bool bytes_or_keys_after(std::int32_t a, std::int32_t skip_a, std::int32_t b,
                             std::int32_t skip_b) {
        if (bytes_first_ && same_short_lines(a, skip_a, b, skip_b))
            return false;
        return keys_after(a, skip_a, b, skip_b);
    }
    // Whether the lines less their skips are short, of one length and the same bytes; counted
    // for bytes_first_.
    bool same_short_lines(std::int32_t a, std::int32_t skip_a, std::int32_t b, std::int32_t skip_b);
    void tally(bool told) {
        ++pass_comparisons_;
        pass_told_ += told ? 1 : 0;
        if (pass_comparisons_ % check_interval == 0)
            check_prefixes();
    }
    void prefix_takes(const line_entry& e, std::int32_t node, std::int32_t run);
    void add_to_prefix(packed_prefix& p, std::int32_t run) const;
    void check_prefixes();
    line_entry* entry_of(std::int32_t line, std::int32_t skip);
    std::int32_t line_of(const line_entry& e) const;
    std::int32_t following(line_entry& e, std::int32_t node, const unsigned char* line,
                           std::int32_t length);
    std::int32_t next_segment(line_entry& e, const unsigned char* line, std::int32_t length);
    std::int32_t run_of(const unsigned char* run, std::int32_t length, run_kind kind);
    bool room_for_a_run();
    std::int32_t make_key(const unsigned char* run, std::int32_t length, run_kind kind,
                          const unsigned char*& key);
    std::int32_t append_key(const unsigned char* run, std::int32_t length, run_kind kind,
                            std::int32_t& start);
    std::int32_t make_number_key(const unsigned char* run, std::int32_t length);
    bool may_disagree(const unsigned char* run, std::int32_t length) const;
    bool make_room(std::int64_t bytes, std::int32_t& start);

    segment_node* nodes() const { return reinterpret_cast<segment_node*>(nodes_.data()); }
    run_entry* runs() const { return reinterpret_cast<run_entry*>(runs_.data()); }
    std::int32_t* slots() const { return reinterpret_cast<std::int32_t*>(slots_.data()); }
    line_entry* entries() const { return reinterpret_cast<line_entry*>(index_.data()); }
    packed_prefix* prefixes() const { return reinterpret_cast<packed_prefix*>(prefixes_.data()); }

    const unsigned char* text_;
    const line_table& table_;
    const comparison_rules rules_;
    disagreeing_bytes disagreeing_;
    heap_block index_, prefixes_, nodes_, runs_, slots_;
    std::int32_t node_count_ = 0, run_count_ = 0, slot_count_ = 0;
    // The keys, in blocks that stay where they are: a new block, twice the last, when the last is
    // full; used_ bytes of the last one are taken.
public:
    static constexpr std::int32_t most_key_blocks = 18;

private:
    heap_block key_blocks_[most_key_blocks];
    std::int32_t key_block_count_ = 0, used_ = 0;
    unsigned char* keys() const { return key_blocks_[key_block_count_ - 1].data(); }
    std::int32_t key_room() const { return key_blocks_[key_block_count_ - 1].capacity() - used_; }
    // Whether comparisons look at the prefixes, and this pass's comparisons of two made prefixes
    // and those they told, looked at every check_interval comparisons and at the pass's end.
    static constexpr std::int32_t check_interval = 1024;
    // The first prefixes packed last, by their run.
    struct recent_first_run {
        std::int32_t run = none;
        packed_prefix prefix;
    };
    static constexpr std::int32_t recent_first_run_count = 64;
    recent_first_run recent_first_runs_[recent_first_run_count];
    // The prefixes that later segments made last, by their run and the prefix they were added
    // to: lines alike build the same prefixes segment by segment, and pack each once.
    struct recent_extension {
        std::int32_t run = none;
        packed_prefix before, after;
    };
    static constexpr std::int32_t recent_extension_count = 64;
    recent_extension recent_extensions_[recent_extension_count];
    bool prefixes_on_ = false;
    std::int32_t pass_comparisons_ = 0, pass_told_ = 0;
    // Whether short lines of one length are compared by their bytes before their keys, and of the
    // last comparisons that asked how many found the lines the same: where fewer than one in
    // eight of bytes_interval do (a pass over lines that are not repeated, or long), the rest of
    // the pass reads the keys alone. Each pass asks again.
    static constexpr std::int32_t bytes_interval = 256;
    bool bytes_first_ = true;
    std::int32_t bytes_compared_ = 0, bytes_same_ = 0;
};

template <typename Skipped>
void line_keys::sort(std::int32_t* order, Skipped skipped) {
    const std::int32_t n = table_.lines;
    heap_block places;
    bool placing_tried = false;
    for (std::int32_t gap = n / 2; gap > 0;) {
        // From the second pass on, while the prefixes tell, the passes go by places. The first
        // meets every line and makes its prefix: lines all alike turn the prefixes off in it,
        // and the places are never asked for.
        if (gap < n / 2 && prefixes_on_ && !placing_tried) {
            placing_tried = true;
            if (places.reserve(n * static_cast<std::int64_t>(sizeof(placed_line)))) {
                gap = placed_passes(order, gap, reinterpret_cast<placed_line*>(places.data()),
                                    skipped);
                continue;
            }
        }
        // Without the prefixes, belongs_after is bytes_or_keys_after.
        shell_pass(order, n, gap, [&](std::int32_t a, std::int32_t b) {
            const std::int32_t skip_a = skipped(a);
            const std::int32_t skip_b = skipped(b);
            return prefixes_on_ ? belongs_after(a, skip_a, b, skip_b)
                                : bytes_or_keys_after(a, skip_a, b, skip_b);
        });
        end_pass();
        gap /= 2;
    }
}

template <typename Skipped>
std::int32_t line_keys::placed_passes(std::int32_t* order, std::int32_t gap, placed_line* placed,
                                      Skipped skipped) {
    const std::int32_t n = table_.lines;
    for (std::int32_t k = 0; k < n; ++k) {
        placed[k] = {{0, 0, 0}, static_cast<std::uint16_t>(order[k]), 0};
        take_prefix(placed[k]);
    }
    for (; gap > 0 && prefixes_on_; gap /= 2) {
        shell_pass(placed, n, gap, [&](placed_line& x, placed_line& y) {
            const std::int32_t skip_a = skipped(x.line);
            const std::int32_t skip_b = skipped(y.line);
            return placed_after(x, skip_a, y, skip_b);
        });
        end_pass();
    }
    for (std::int32_t k = 0; k < n; ++k)
        order[k] = placed[k].line;
    return gap;
}

} // namespace ordalis
