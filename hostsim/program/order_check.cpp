#include "order_check.h"

#include <algorithm>
#include <vector>

#include "paragraphs.h"
#include "program_name.h"
#include "text_file.h"

namespace sim {

namespace {

// Offsets of the paragraphs of `text`, and its length after them.
std::vector<std::size_t> paragraph_offsets(const std::string& text) {
    std::vector<std::size_t> offsets{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (is_host_break(static_cast<unsigned char>(text[i])) && i + 1 < text.size())
            offsets.push_back(i + 1);
    offsets.push_back(text.size());
    return offsets;
}

styled_text part(const styled_text& t, std::size_t from, std::size_t to) {
    return {t.text.substr(from, to - from), t.codes.substr(from, to - from)};
}

// Whether the module, given the two paragraphs alone, puts the second first.
bool sorts_before(simulated_host& h, session& s, const styled_text& first,
                  const styled_text& second, bool clear_log) {
    story pair;
    pair.append(first.text, first.codes);
    pair.append(second.text, second.codes);
    const std::string before = pair.text();
    s.open(std::move(pair));
    s.select_all();
    if (clear_log)
        h.log.clear();
    if (s.item_enabled())
        s.choose();
    return s.box().text.text() != before;
}

} // namespace

program_result check_order(simulated_host& h, session& s, const check_request& c) {
    std::int32_t at = c.from;
    std::int64_t line = c.first_line;
    while (at < c.to) {
        // As many paragraphs as the module sorts at a time; neighbouring windows share one, so
        // that every pair of neighbours is sorted together once.
        const std::int32_t end = after_breaks(s.box().text, at, c.to, module_sort_limit);
        const styled_text before = s.box().text.range(at, end);
        s.select(at, end);
        if (c.clear_log)
            h.log.clear();
        s.choose();
        const styled_text after = s.box().text.range(at, end);
        const std::vector<std::size_t> offsets = paragraph_offsets(before.text);
        const std::size_t count = offsets.size() - 1;
        if (after.text != before.text || after.codes != before.codes) {
            // The pairs go to the module in documents of their own; the text waits, as it was.
            story whole = std::move(s.box().text);
            whole.cut(at, end);
            whole.insert(at, before);
            // After the sort every neighbour is in order, so the paragraphs before the first
            // change are in order among themselves too: the first out of order is at or after it.
            const auto changed = static_cast<std::size_t>(
                std::mismatch(before.text.begin(), before.text.end(), after.text.begin()).first -
                before.text.begin());
            std::size_t k = static_cast<std::size_t>(
                std::upper_bound(offsets.begin(), offsets.end(), changed) - offsets.begin() - 1);
            for (k = std::max<std::size_t>(k, 1); k < count; ++k) {
                const styled_text above = part(before, offsets[k - 1], offsets[k]);
                const styled_text here = part(before, offsets[k], offsets[k + 1]);
                if (!sorts_before(h, s, above, here, c.clear_log))
                    continue;
                std::string quoted = here.text;
                if (!quoted.empty() && is_host_break(static_cast<unsigned char>(quoted.back())))
                    quoted.pop_back();
                return {exit_disorder,
                        {},
                        program_message(c.name + ":" +
                                        std::to_string(line + static_cast<std::int64_t>(k)) +
                                        ": disorder: " + host_text_to_utf8(quoted, c.code_page))};
            }
            // No pair is out of order: the sort only moved paragraphs that compare equal.
            s.open(std::move(whole));
        }
        if (end >= c.to || count < 2)
            return {};
        at += static_cast<std::int32_t>(offsets[count - 1]);
        line += static_cast<std::int64_t>(count) - 1;
    }
    return {};
}

} // namespace sim
