#include "story.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace sim {

namespace {

// New pieces are cut to this size; a piece grows in place up to twice that before an insertion
// splits it, and neighbours that fit in one piece are joined again after a cut or a paste.
constexpr std::size_t piece_size = 4096;
constexpr std::size_t grown_piece_size = 2 * piece_size;

// A code that is not 0 in a piece, by its character's offset there.
struct piece_mark {
    std::uint16_t offset;
    char16_t code;
};
static_assert(grown_piece_size <= UINT16_MAX + 1, "a mark's offset holds every offset in a piece");

std::size_t nonzero_codes(std::u16string_view codes) {
    return codes.size() - static_cast<std::size_t>(std::count(codes.begin(), codes.end(), 0));
}

// Whether marks for `marked` of `length` characters take at most half the room of a code beside
// every character.
bool fits_marks(std::size_t marked, std::size_t length) {
    return marked * sizeof(piece_mark) <= length * sizeof(char16_t) / 2;
}

} // namespace

// A piece's text and its codes, kept in one of two ways. A file's story has a code only on its
// breaks: its pieces keep marks of the codes that are not 0, so that a cut or a paste moves about
// a byte a character. A host's styled text may have a code on every character: a piece whose
// marks would take more than half the room of a code beside every character keeps those.
class stored_piece {
public:
    std::string text;

    stored_piece() = default;
    stored_piece(std::string_view t, std::u16string_view codes) : text(t) {
        const std::size_t marked = nonzero_codes(codes);
        dense_ = !fits_marks(marked, codes.size());
        if (dense_)
            codes_ = codes;
        else
            mark(codes, marked, 0);
    }

    // From marks of the codes that are not 0, their offsets `base` more than in `t`.
    stored_piece(std::string_view t, std::span<const code_mark> marks, std::size_t base)
        : text(t), dense_(!fits_marks(marks.size(), t.size())) {
        if (dense_) {
            codes_.assign(t.size(), u'\0');
            for (const code_mark& m : marks)
                codes_[m.offset - base] = m.code;
            return;
        }
        marks_.reserve(marks.size());
        for (const code_mark& m : marks)
            marks_.push_back({static_cast<std::uint16_t>(m.offset - base), m.code});
    }

    char16_t code_at(std::size_t offset) const {
        if (dense_)
            return codes_[offset];
        const auto m = mark_at(offset);
        return m != marks_.end() && m->offset == offset ? m->code : 0;
    }
    // The codes of `count` characters from `offset`, appended to `out`.
    void append_codes(std::size_t offset, std::size_t count, code_string& out) const {
        if (dense_) {
            out.append(codes_, offset, count);
            return;
        }
        const std::size_t base = out.size();
        out.append(count, u'\0');
        for (auto m = mark_at(offset); m != marks_.end() && m->offset < offset + count; ++m)
            out[base + m->offset - offset] = m->code;
    }

    void erase(std::size_t at, std::size_t count) {
        text.erase(at, count);
        if (dense_) {
            codes_.erase(at, count);
            return;
        }
        const auto first = marks_.erase(mark_at(at), mark_at(at + count));
        shift_marks(first, -static_cast<std::int32_t>(count));
    }
    void insert(std::size_t at, const styled_text& piece) {
        const std::size_t marked = dense_ ? 0 : nonzero_codes(piece.codes);
        if (!dense_ && !fits_marks(marks_.size() + marked, text.size() + piece.text.size()))
            make_dense();
        text.insert(at, piece.text);
        if (dense_) {
            codes_.insert(at, piece.codes);
            return;
        }
        shift_marks(mark_at(at), static_cast<std::int32_t>(piece.text.size()));
        mark(piece.codes, marked, at);
    }
    void append(const stored_piece& other) {
        const std::size_t base = text.size();
        if (!dense_ && (other.dense_ ||
                        !fits_marks(marks_.size() + other.marks_.size(), base + other.text.size())))
            make_dense();
        text += other.text;
        if (dense_) {
            other.append_codes(0, other.text.size(), codes_);
            return;
        }
        for (const piece_mark& m : other.marks_)
            marks_.push_back({static_cast<std::uint16_t>(base + m.offset), m.code});
    }
    // Everything from `offset` on, taken out into a piece of its own, kept the same way.
    stored_piece split_off(std::size_t offset) {
        stored_piece tail;
        tail.text = text.substr(offset);
        tail.dense_ = dense_;
        text.resize(offset);
        if (dense_) {
            tail.codes_ = codes_.substr(offset);
            codes_.resize(offset);
            return tail;
        }
        const auto first = mark_at(offset);
        for (auto m = first; m != marks_.end(); ++m)
            tail.marks_.push_back({static_cast<std::uint16_t>(m->offset - offset), m->code});
        marks_.erase(first, marks_.end());
        return tail;
    }
    void set_codes(std::size_t offset, std::size_t count, char16_t code) {
        if (!dense_ && code != 0 && !fits_marks(marks_.size() + count, text.size()))
            make_dense();
        if (dense_) {
            std::fill_n(codes_.begin() + static_cast<std::ptrdiff_t>(offset), count, code);
            return;
        }
        auto m = marks_.erase(mark_at(offset), mark_at(offset + count));
        if (code == 0)
            return;
        m = marks_.insert(m, count, piece_mark{0, code});
        for (std::size_t i = 0; i < count; ++i)
            m[static_cast<std::ptrdiff_t>(i)].offset = static_cast<std::uint16_t>(offset + i);
    }

private:
    bool dense_ = false;
    code_string codes_;             // a code beside every character, when dense_
    std::vector<piece_mark> marks_; // otherwise

    // The first mark at `offset` or after it.
    std::vector<piece_mark>::const_iterator mark_at(std::size_t offset) const {
        return std::lower_bound(marks_.begin(), marks_.end(), offset,
                                [](const piece_mark& m, std::size_t o) { return m.offset < o; });
    }
    // Marks for the codes of characters from `at` on, `count` of them not 0, before the marks
    // from `at` on.
    void mark(std::u16string_view codes, std::size_t count, std::size_t at) {
        if (count == 0)
            return;
        auto m = marks_.insert(mark_at(at), count, piece_mark{});
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i] != 0)
                *m++ = {static_cast<std::uint16_t>(at + i), codes[i]};
    }
    void shift_marks(std::vector<piece_mark>::const_iterator from, std::int32_t by) {
        for (auto m = marks_.begin() + (from - marks_.cbegin()); m != marks_.end(); ++m)
            m->offset = static_cast<std::uint16_t>(m->offset + by);
    }
    void make_dense() {
        codes_.reserve(text.size());
        append_codes(0, text.size(), codes_);
        marks_ = {};
        dense_ = true;
    }
};

char16_t piece_codes::operator[](std::size_t i) const {
    return piece_->code_at(offset_ + i);
}

struct story::node {
    stored_piece piece;
    std::int32_t total = 0; // characters in this subtree
    std::uint32_t priority = 0;
    std::unique_ptr<node> left, right;
};

namespace {

using link = std::unique_ptr<story::node>;

std::int32_t size_of(const link& t) {
    return t ? t->total : 0;
}

std::int32_t piece_length(const story::node& n) {
    return static_cast<std::int32_t>(n.piece.text.size());
}

void update(story::node& n) {
    n.total = size_of(n.left) + piece_length(n) + size_of(n.right);
}

link merge(link a, link b) {
    if (!a)
        return b;
    if (!b)
        return a;
    if (a->priority >= b->priority) {
        a->right = merge(std::move(a->right), std::move(b));
        update(*a);
        return a;
    }
    b->left = merge(std::move(a), std::move(b->left));
    update(*b);
    return b;
}

// The first p characters of t, and the rest; a piece that p falls inside is split in two.
std::pair<link, link> split(link t, std::int32_t p) {
    if (!t)
        return {};
    const std::int32_t left_size = size_of(t->left);
    if (p <= left_size) {
        auto [a, b] = split(std::move(t->left), p);
        t->left = std::move(b);
        update(*t);
        return {std::move(a), std::move(t)};
    }
    const std::int32_t piece_end = left_size + piece_length(*t);
    if (p >= piece_end) {
        auto [a, b] = split(std::move(t->right), p - piece_end);
        t->right = std::move(a);
        update(*t);
        return {std::move(t), std::move(b)};
    }
    const auto offset = static_cast<std::size_t>(p - left_size);
    auto tail = std::make_unique<story::node>();
    tail->piece = t->piece.split_off(offset);
    tail->priority = t->priority; // above everything in the right subtree it takes over
    tail->right = std::move(t->right);
    update(*tail);
    update(*t);
    return {std::move(t), std::move(tail)};
}

const story::node& first_node(const story::node& t) {
    return t.left ? first_node(*t.left) : t;
}
const story::node& last_node(const story::node& t) {
    return t.right ? last_node(*t.right) : t;
}

stored_piece pop_first(link& t) {
    if (t->left) {
        stored_piece piece = pop_first(t->left);
        update(*t);
        return piece;
    }
    stored_piece piece = std::move(t->piece);
    t = std::move(t->right);
    return piece;
}

void append_to_last(story::node& t, const stored_piece& piece) {
    if (t.right)
        append_to_last(*t.right, piece);
    else
        t.piece.append(piece);
    update(t);
}

// a then b; the pieces where they meet are joined when they fit in one, so that many cuts and
// pastes do not crumble the story into tiny pieces.
link join(link a, link b) {
    if (a && b &&
        last_node(*a).piece.text.size() + first_node(*b).piece.text.size() <= piece_size) {
        const stored_piece first = pop_first(b);
        append_to_last(*a, first);
    }
    return merge(std::move(a), std::move(b));
}

template <typename Node, typename Visit>
void visit_range(Node* t, std::int32_t base, std::int32_t from, std::int32_t to, Visit& visit) {
    if (!t || to <= base || from >= base + t->total)
        return;
    visit_range(t->left.get(), base, from, to, visit);
    const std::int32_t start = base + size_of(t->left);
    const std::int32_t end = start + piece_length(*t);
    const std::int32_t a = std::max(from, start), b = std::min(to, end);
    if (a < b)
        visit(*t, static_cast<std::size_t>(a - start), static_cast<std::size_t>(b - a));
    visit_range(t->right.get(), end, from, to, visit);
}

// Walks from the root to the node whose piece holds position p, or ends at it when p is a piece
// boundary (then the piece before it), calling `on_path` on every node on the way before leaving
// it; `offset` receives p's place in that piece. The way depends only on left subtrees and pieces
// along it, so a second walk to the same p takes the same way while it changes the totals: a cut
// or paste inside one piece then costs no allocation for a path.
template <typename OnPath>
story::node* walk_to(story::node* t, std::int32_t p, std::size_t& offset, OnPath on_path) {
    story::node* last = nullptr;
    while (t) {
        last = t;
        const std::int32_t left_size = size_of(t->left);
        story::node* next = nullptr;
        if (p <= left_size && t->left) {
            next = t->left.get();
        } else if (p > left_size + piece_length(*t) && t->right) {
            p -= left_size + piece_length(*t);
            next = t->right.get();
        } else {
            offset = static_cast<std::size_t>(p - left_size);
        }
        on_path(*t);
        t = next;
    }
    return last;
}

story::node* find_piece(story::node* t, std::int32_t p, std::size_t& offset) {
    return walk_to(t, p, offset, [](story::node&) {});
}

void add_to_totals(story::node* t, std::int32_t p, std::int32_t delta) {
    std::size_t offset = 0;
    walk_to(t, p, offset, [delta](story::node& n) { n.total += delta; });
}

} // namespace

story::story() = default;
story::story(story&&) noexcept = default;
story& story::operator=(story&&) noexcept = default;
story::~story() = default;

story::story(std::string_view text, char16_t code) {
    for (std::size_t from = 0; from < text.size(); from += piece_size) {
        const std::string_view part = text.substr(from, piece_size);
        append(part, code_string(part.size(), code));
    }
}

std::int32_t story::length() const {
    return size_of(root_);
}

unsigned char story::char_at(std::int32_t p) const {
    unsigned char c = 0;
    auto take = [&](const node& n, std::size_t offset, std::size_t) {
        c = static_cast<unsigned char>(n.piece.text[offset]);
    };
    visit_range(root_.get(), 0, p, p + 1, take);
    return c;
}

char16_t story::code_at(std::int32_t p) const {
    char16_t code = 0;
    auto take = [&](const node& n, std::size_t offset, std::size_t) {
        code = n.piece.code_at(offset);
    };
    visit_range(root_.get(), 0, p, p + 1, take);
    return code;
}

styled_text story::range(std::int32_t from, std::int32_t to) const {
    styled_text out;
    range(from, to, out);
    return out;
}

void story::range(std::int32_t from, std::int32_t to, styled_text& out) const {
    out.text.clear();
    out.codes.clear();
    if (from >= to)
        return;
    out.text.reserve(static_cast<std::size_t>(to - from));
    out.codes.reserve(static_cast<std::size_t>(to - from));
    auto take = [&](const node& n, std::size_t offset, std::size_t count) {
        out.text.append(n.piece.text, offset, count);
        n.piece.append_codes(offset, count, out.codes);
    };
    visit_range(root_.get(), 0, from, to, take);
}

void story::copy_text(std::int32_t from, std::int32_t to, char* out) const {
    auto take = [&](const node& n, std::size_t offset, std::size_t count) {
        std::memcpy(out, n.piece.text.data() + offset, count);
        out += count;
    };
    visit_range(root_.get(), 0, from, to, take);
}

void story::for_each_piece(std::int32_t from, std::int32_t to, const piece_visitor& visit) const {
    auto take = [&](const node& n, std::size_t offset, std::size_t count) {
        visit(std::string_view(n.piece.text).substr(offset, count), piece_codes(n.piece, offset));
    };
    visit_range(root_.get(), 0, from, to, take);
}

template <typename MakePiece>
void story::append_pieces(std::size_t length, MakePiece make_piece) {
    link added;
    for (std::size_t from = 0; from < length; from += piece_size) {
        auto n = std::make_unique<node>();
        n->piece = make_piece(from, std::min(piece_size, length - from));
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        n->priority = seed_;
        update(*n);
        added = merge(std::move(added), std::move(n));
    }
    root_ = join(std::move(root_), std::move(added));
}

void story::append(std::string_view text, std::u16string_view codes) {
    append_pieces(text.size(), [&](std::size_t from, std::size_t size) {
        return stored_piece(text.substr(from, size), codes.substr(from, size));
    });
}

void story::append(std::string_view text, std::span<const code_mark> marks) {
    std::size_t next = 0;
    append_pieces(text.size(), [&](std::size_t from, std::size_t size) {
        const std::size_t first = next;
        while (next < marks.size() && marks[next].offset < from + size)
            ++next;
        return stored_piece(text.substr(from, size), marks.subspan(first, next - first), from);
    });
}

void story::insert(std::int32_t p, const styled_text& piece) {
    if (piece.text.empty())
        return;
    std::size_t offset = 0;
    node* found = find_piece(root_.get(), p, offset);
    if (found && found->piece.text.size() + piece.text.size() <= grown_piece_size) {
        add_to_totals(root_.get(), p, static_cast<std::int32_t>(piece.text.size()));
        found->piece.insert(offset, piece);
        return;
    }
    auto [before, after] = split(std::move(root_), p);
    root_ = std::move(before);
    append(piece.text, piece.codes);
    root_ = join(std::move(root_), std::move(after));
}

styled_text story::cut(std::int32_t from, std::int32_t to) {
    styled_text out;
    cut(from, to, out);
    return out;
}

void story::cut(std::int32_t from, std::int32_t to, styled_text& out) {
    range(from, to, out);
    if (from >= to)
        return;
    std::size_t offset = 0;
    node& n = *find_piece(root_.get(), from + 1, offset);
    const auto count = static_cast<std::size_t>(to - from);
    // Within one piece that keeps some of its text: cut in place.
    const std::size_t at = offset - 1;
    if (at + count <= n.piece.text.size() && count < n.piece.text.size()) {
        add_to_totals(root_.get(), from + 1, -static_cast<std::int32_t>(count));
        n.piece.erase(at, count);
        return;
    }
    auto [before, rest] = split(std::move(root_), from);
    auto [middle, after] = split(std::move(rest), to - from);
    root_ = join(std::move(before), std::move(after));
}

void story::set_codes(std::int32_t from, std::int32_t to, char16_t code) {
    auto set = [&](node& n, std::size_t offset, std::size_t count) {
        n.piece.set_codes(offset, count, code);
    };
    visit_range(root_.get(), 0, from, to, set);
}

} // namespace sim
