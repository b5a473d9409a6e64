// An arbitrary region through line splitting, Shell's sort and the moves, against a model of the
// text: every move cuts the line the table says and pastes it where the next place is, and at the
// end the text is the lines in their sorted order, each exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "order/line_compare.h"
#include "order/line_table.h"

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const unsigned char thousands = data[0], decimal = data[1];
    std::string region(reinterpret_cast<const char*>(data + 2), size - 2);
    // The command's region always ends with a break: it appends one to a story that lacks it.
    if (!ordalis::is_paragraph_break(static_cast<unsigned char>(region.back())))
        region += '\r';
    const std::string original = region;
    const auto* text = reinterpret_cast<const unsigned char*>(original.data());

    std::vector<std::int32_t> starts(ordalis::line_table_entries, -1);
    std::vector<std::int32_t> order(ordalis::line_table_entries, -1);
    ordalis::line_table t{starts.data(), order.data()};
    t.build(text, static_cast<std::int32_t>(original.size()));
    check(t.lines >= 1 &&
          starts[static_cast<std::size_t>(t.lines)] == static_cast<std::int32_t>(original.size()));
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < t.lines; ++i) {
        lines.push_back(
            original.substr(static_cast<std::size_t>(starts[static_cast<std::size_t>(i)]),
                            static_cast<std::size_t>(t.length_of(i))));
        check(ordalis::is_paragraph_break(static_cast<unsigned char>(lines.back().back())));
        // A break ends its line: none stands before the last byte.
        for (std::size_t k = 0; k + 1 < lines.back().size(); ++k)
            check(!ordalis::is_paragraph_break(static_cast<unsigned char>(lines.back()[k])));
    }

    ordalis::shell_sort(t.line_order, t.lines, [&](std::int32_t a, std::int32_t b) {
        return ordalis::compare_lines(text + starts[static_cast<std::size_t>(a)], t.length_of(a),
                                      text + starts[static_cast<std::size_t>(b)], t.length_of(b),
                                      thousands, decimal);
    });
    std::vector<bool> seen(static_cast<std::size_t>(t.lines), false);
    for (std::int32_t k = 0; k < t.lines; ++k) {
        const std::int32_t line = order[static_cast<std::size_t>(k)];
        check(line >= 0 && line < t.lines && !seen[static_cast<std::size_t>(line)]);
        seen[static_cast<std::size_t>(line)] = true;
    }
    const std::vector<std::int32_t> sorted(order.begin(), order.begin() + t.lines);

    // The model: which line stands where, and the text. Every move must cut exactly one line
    // and paste it at the end of the lines already placed, which must be the sorted ones.
    constexpr std::int32_t region_start = 1000; // positions are the region start plus offsets
    std::vector<std::int32_t> model(static_cast<std::size_t>(t.lines));
    for (std::int32_t i = 0; i < t.lines; ++i)
        model[static_cast<std::size_t>(i)] = i;
    auto index_at = [&](std::int32_t position) {
        std::int32_t offset = region_start;
        for (std::size_t i = 0; i < model.size(); ++i) {
            if (offset == position)
                return static_cast<std::int32_t>(i);
            offset += static_cast<std::int32_t>(lines[static_cast<std::size_t>(model[i])].size());
        }
        return offset == position ? static_cast<std::int32_t>(model.size()) : -1;
    };
    const std::int32_t moves = ordalis::place_lines(
        t, region_start, [&](std::int32_t from, std::int32_t to, std::int32_t at) {
            const std::int32_t i = index_at(from), j = index_at(at);
            check(i >= 0 && j >= 0 && j < i && i < t.lines);
            const std::int32_t line = model[static_cast<std::size_t>(i)];
            check(to - from ==
                  static_cast<std::int32_t>(lines[static_cast<std::size_t>(line)].size()));
            model.erase(model.begin() + i);
            model.insert(model.begin() + j, line);
            for (std::int32_t k = 0; k <= j; ++k)
                check(model[static_cast<std::size_t>(k)] == sorted[static_cast<std::size_t>(k)]);
            const auto f = static_cast<std::size_t>(from - region_start);
            const std::string cut = region.substr(f, static_cast<std::size_t>(to - from));
            region.erase(f, cut.size());
            region.insert(static_cast<std::size_t>(at - region_start), cut);
        });
    check(model == sorted);
    std::string expected;
    for (std::int32_t line : sorted)
        expected += lines[static_cast<std::size_t>(line)];
    check(region == expected);
    check(moves <= (t.lines > 0 ? t.lines - 1 : 0));
    return 0;
}
