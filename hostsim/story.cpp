/*
 * Keeps text and its codes in a list of chunks, so that an edit moves a few chunks' contents and
 * not the whole story. locate turns a position into a chunk and an offset for the other methods,
 * from a table of chunk starts that it rebuilds after touched has marked it stale. Insertions
 * split chunks that grow too large, and cuts join small neighbours again. The rebuild happens
 * inside const methods too, so even reads must not run on two threads at once. In each chunk, text
 * and codes must keep the same length.
 */
#include "story.h"

#include <algorithm>

namespace sim {

namespace {
// Joining stops at this size but splitting starts above twice it, so small edits don't make a
// chunk split and join in turn.
constexpr std::size_t chunk_size = 2048;
}

story::story(std::string_view text, char16_t code) {
    insert(0, {std::string(text), code_string(text.size(), code)});
}

story::location story::locate(std::int32_t p) const {
    if (!starts_valid_) {
        starts_.resize(chunks_.size());
        std::int32_t at = 0;
        for (std::size_t i = 0; i < chunks_.size(); ++i) {
            starts_[i] = at;
            at += static_cast<std::int32_t>(chunks_[i].text.size());
        }
        starts_valid_ = true;
    }
    if (chunks_.empty())
        return {0, 0};
    // The chunk before the first start greater than p holds p. With chunks of 10 and 5 characters,
    // p = 10 gives chunk 1, offset 0, and p = 15, the story's end, gives chunk 1, offset 5. A
    // negative p has no chunk before it and must not come here.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), p);
    const auto chunk = static_cast<std::size_t>(it - starts_.begin()) - 1;
    return {chunk, p - starts_[chunk]};
}

// p must name a character, so it has to be below length(), not equal to it.
unsigned char story::char_at(std::int32_t p) const {
    const location at = locate(p);
    return static_cast<unsigned char>(chunks_[at.chunk].text[static_cast<std::size_t>(at.offset)]);
}

char16_t story::code_at(std::int32_t p) const {
    const location at = locate(p);
    return chunks_[at.chunk].codes[static_cast<std::size_t>(at.offset)];
}

styled_text story::range(std::int32_t from, std::int32_t to) const {
    styled_text out;
    if (from >= to)
        return out;
    location at = locate(from);
    for (std::int32_t left = to - from; left > 0; ++at.chunk, at.offset = 0) {
        const styled_text& c = chunks_[at.chunk];
        const auto offset = static_cast<std::size_t>(at.offset);
        const std::size_t n = std::min(c.text.size() - offset, static_cast<std::size_t>(left));
        out.text.append(c.text, offset, n);
        out.codes.append(c.codes, offset, n);
        left -= static_cast<std::int32_t>(n);
    }
    return out;
}

// Splits chunk `chunk` so that a new chunk starts at `offset` within it.
void story::split(std::size_t chunk, std::int32_t offset) {
    styled_text& c = chunks_[chunk];
    const auto o = static_cast<std::size_t>(offset);
    styled_text tail{c.text.substr(o), c.codes.substr(o)};
    c.text.resize(o);
    c.codes.resize(o);
    // This can move the chunks in memory, so `c` must not be used afterwards.
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk) + 1, std::move(tail));
    touched();
}

// Keeps chunks from crumbling: joins `chunk` with its neighbours while they fit in one.
void story::merge_around(std::size_t chunk) {
    auto fits = [&](std::size_t a) {
        return a + 1 < chunks_.size() &&
               chunks_[a].text.size() + chunks_[a + 1].text.size() <= chunk_size;
    };
    // The chunk after is joined first, as that leaves the index of `chunk` valid for the join with
    // the one before. For chunk 0 both rounds try its next neighbour.
    for (std::size_t a : {chunk, chunk > 0 ? chunk - 1 : chunk}) {
        if (!fits(a))
            continue;
        chunks_[a].text += chunks_[a + 1].text;
        chunks_[a].codes += chunks_[a + 1].codes;
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(a) + 1);
        touched();
    }
    chunks_.erase(std::remove_if(chunks_.begin(), chunks_.end(),
                                 [](const styled_text& c) { return c.text.empty(); }),
                  chunks_.end());
    touched();
}

// A piece that falls on a chunk border goes to the start of the later chunk. If a chunk reaches
// 10000 characters, it is cut into 2048, 2048, 2048 and 3856, since the loop stops once the rest
// is at most 4096.
void story::insert(std::int32_t p, const styled_text& piece) {
    if (piece.text.empty())
        return;
    // locate needs a chunk to point into.
    if (chunks_.empty())
        chunks_.emplace_back();
    const location at = locate(p);
    styled_text& c = chunks_[at.chunk];
    const auto o = static_cast<std::size_t>(at.offset);
    c.text.insert(o, piece.text);
    c.codes.insert(o, piece.codes);
    length_ += static_cast<std::int32_t>(piece.text.size());
    touched();
    // An oversized chunk is cut into pieces of chunk_size.
    for (std::size_t i = at.chunk; chunks_[i].text.size() > 2 * chunk_size; ++i)
        split(i, static_cast<std::int32_t>(chunk_size));
}

// Splits at both ends so that whole chunks can be erased. With two chunks of 10, cut(4, 14) splits
// them into 4, 6, 4 and 6, erases the middle two, and joins the outer ones into one chunk of 10.
styled_text story::cut(std::int32_t from, std::int32_t to) {
    styled_text out = range(from, to);
    if (from >= to)
        return out;
    location first = locate(from);
    if (first.offset > 0) {
        split(first.chunk, first.offset);
        first = {first.chunk + 1, 0};
    }
    // Looked up after the first split, which shifts the chunk indexes.
    const location last = locate(to);
    std::size_t end_chunk = last.chunk;
    // At the story's end locate gives an offset past the last character, not a chunk start, so the
    // last chunk is included here without a split.
    if (to == length_)
        end_chunk = chunks_.size();
    else if (last.offset > 0) {
        split(last.chunk, last.offset);
        end_chunk = last.chunk + 1;
    }
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first.chunk),
                  chunks_.begin() + static_cast<std::ptrdiff_t>(end_chunk));
    length_ -= to - from;
    touched();
    // Starts from the chunk before the gap, so the two chunks that now meet are tried first.
    merge_around(first.chunk > 0 ? first.chunk - 1 : 0);
    return out;
}

// Chunk sizes don't change, so the table of starts stays valid and each lookup is just a binary
// search.
void story::set_codes(std::int32_t from, std::int32_t to, char16_t code) {
    for (std::int32_t p = from; p < to; ++p) {
        const location at = locate(p);
        chunks_[at.chunk].codes[static_cast<std::size_t>(at.offset)] = code;
    }
}

} // namespace sim
