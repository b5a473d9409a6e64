#include "story.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace sim {

namespace {

// New pieces are cut to this size; a piece grows in place up to twice that before an insertion
// splits it, and neighbours that fit in one piece are joined again after a cut or a paste.
constexpr std::size_t piece_size = 4096;
constexpr std::size_t grown_piece_size = 2 * piece_size;

} // namespace

struct story::node {
    styled_text piece;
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
    tail->piece = {t->piece.text.substr(offset), t->piece.codes.substr(offset)};
    t->piece.text.resize(offset);
    t->piece.codes.resize(offset);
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

styled_text pop_first(link& t) {
    if (t->left) {
        styled_text piece = pop_first(t->left);
        update(*t);
        return piece;
    }
    styled_text piece = std::move(t->piece);
    t = std::move(t->right);
    return piece;
}

void append_to_last(story::node& t, const styled_text& piece) {
    if (t.right) {
        append_to_last(*t.right, piece);
    } else {
        t.piece.text += piece.text;
        t.piece.codes += piece.codes;
    }
    update(t);
}

// a then b; the pieces where they meet are joined when they fit in one, so that many cuts and
// pastes do not crumble the story into tiny pieces.
link join(link a, link b) {
    if (a && b &&
        last_node(*a).piece.text.size() + first_node(*b).piece.text.size() <= piece_size) {
        const styled_text first = pop_first(b);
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
        code = n.piece.codes[offset];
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
        out.codes.append(n.piece.codes, offset, count);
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
        visit(std::string_view(n.piece.text).substr(offset, count),
              std::u16string_view(n.piece.codes).substr(offset, count));
    };
    visit_range(root_.get(), 0, from, to, take);
}

void story::append(std::string_view text, std::u16string_view codes) {
    link added;
    for (std::size_t from = 0; from < text.size(); from += piece_size) {
        auto n = std::make_unique<node>();
        n->piece = {std::string(text.substr(from, piece_size)),
                    code_string(codes.substr(from, piece_size))};
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        n->priority = seed_;
        update(*n);
        added = merge(std::move(added), std::move(n));
    }
    root_ = join(std::move(root_), std::move(added));
}

void story::insert(std::int32_t p, const styled_text& piece) {
    if (piece.text.empty())
        return;
    std::size_t offset = 0;
    node* found = find_piece(root_.get(), p, offset);
    if (found && found->piece.text.size() + piece.text.size() <= grown_piece_size) {
        add_to_totals(root_.get(), p, static_cast<std::int32_t>(piece.text.size()));
        found->piece.text.insert(offset, piece.text);
        found->piece.codes.insert(offset, piece.codes);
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
        n.piece.text.erase(at, count);
        n.piece.codes.erase(at, count);
        return;
    }
    auto [before, rest] = split(std::move(root_), from);
    auto [middle, after] = split(std::move(rest), to - from);
    root_ = join(std::move(before), std::move(after));
}

void story::set_codes(std::int32_t from, std::int32_t to, char16_t code) {
    auto set = [&](node& n, std::size_t offset, std::size_t count) {
        std::fill_n(n.piece.codes.begin() + static_cast<std::ptrdiff_t>(offset), count, code);
    };
    visit_range(root_.get(), 0, from, to, set);
}

} // namespace sim
