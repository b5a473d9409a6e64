/*
 * Parses the list of table requests the module is expected to make and compares it with those
 * received. The expected list is parsed once from text built into the program, through the same
 * parser that callers can use on their own text. Malformed text throws, while differences between
 * two lists come back as messages, so one comparison can report many of them. Requests and their
 * IDs are matched by position.
 */
#include "request_list.h"

#include "host_abi.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern const char sim_request_list_text[]; // generated from requests.txt

namespace sim {

// Inverse of module_code() for display: the top three bytes are letters, and a low byte of 0xA5
// prints as a UTF-8 bullet. Any other low byte is shown in hex, so 0x58475841 gives "XGX<41>".
std::string code_name(std::uint32_t code) {
    std::string name;
    for (int shift = 24; shift >= 8; shift -= 8)
        name += static_cast<char>((code >> shift) & 0xFF);
    if ((code & 0xFF) == 0xA5)
        return name + "\xE2\x80\xA2";
    char low[8];
    std::snprintf(low, sizeof low, "<%02X>", code & 0xFF);
    return name + low;
}

namespace {

// Appends the IDs of a list such as "3, 5-7", which yields 3, 5, 6, 7; ranges include both ends.
// "(none)" anywhere in the list adds nothing.
void parse_ids(std::string_view list, std::vector<std::int32_t>& ids) {
    if (list.find("(none)") != std::string_view::npos)
        return;
    // strtol needs a terminating null, which a view into the middle of the text does not have.
    std::string text(list);
    const char* p = text.c_str();
    while (*p) {
        if (*p == ' ' || *p == ',') {
            ++p;
            continue;
        }
        char* after = nullptr;
        const long first = std::strtol(p, &after, 10);
        // Nothing was converted, so the pointer would not advance; throwing here also keeps the
        // loop from running forever.
        if (after == p)
            throw std::runtime_error("request list: bad ID list: " + text);
        long last = first;
        p = after;
        if (*p == '-') {
            last = std::strtol(p + 1, &after, 10);
            p = after;
        }
        for (long id = first; id <= last; ++id)
            ids.push_back(static_cast<std::int32_t>(id));
    }
}

} // namespace

std::vector<table_request> parse_request_list(std::string_view text) {
    std::vector<table_request> out;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack its newline; the remainder then becomes empty and ends the loop.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        const std::size_t colon = line.find(':');
        if (line.size() < 3 || space == std::string_view::npos || colon == std::string_view::npos)
            throw std::runtime_error("request list: bad line: " + std::string(line));
        table_request r;
        // Only the first three characters make up the code, and module_code() supplies the low
        // byte. What stands between them and the first space is ignored.
        r.code = module_code(line.data());
        const std::string_view count = line.substr(space + 1, colon - space - 1);
        const char* count_end = count.data() + count.size();
        if (std::from_chars(count.data(), count_end, r.count).ptr != count_end)
            throw std::runtime_error("request list: bad count: " + std::string(line));
        parse_ids(line.substr(colon + 1), r.ids);
        // The count is one more than the number of IDs: "XGX 4: 5-7" passes with three IDs, and a
        // "(none)" line must say 1.
        if (static_cast<std::size_t>(r.count) != r.ids.size() + 1)
            throw std::runtime_error("request list: count does not match IDs: " +
                                     std::string(line));
        out.push_back(std::move(r));
    }
    return out;
}

const std::vector<table_request>& expected_requests() {
    // Parsed on the first call and then shared. If parsing throws, the list stays uninitialized
    // and the next call tries again.
    static const std::vector<table_request> list = parse_request_list(sim_request_list_text);
    return list;
}

// Returns one message per difference, numbered from 1, and an empty vector when the lists agree.
// With `complete` false, requests not yet made are no difference, so a run can be checked partway;
// surplus requests are reported either way.
std::vector<std::string> compare_requests(const std::vector<table_request>& received,
                                          const std::vector<table_request>& expected,
                                          bool complete) {
    std::vector<std::string> out;
    const std::size_t n = std::max(received.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string where = "request " + std::to_string(i + 1) + ": ";
        if (i >= received.size()) {
            if (complete)
                out.push_back(where + "expected " + code_name(expected[i].code) +
                              ", but no further request was made");
            continue;
        }
        const table_request& got = received[i];
        if (i >= expected.size()) {
            out.push_back(where + "unexpected request for " + code_name(got.code));
            continue;
        }
        const table_request& want = expected[i];
        const std::string name = code_name(want.code);
        // A wrong code does not end the check: count and IDs are still compared, under the
        // expected name.
        if (got.code != want.code)
            out.push_back(where + "expected " + name + ", got " + code_name(got.code));
        if (got.count != want.count)
            out.push_back(where + name + " count " + std::to_string(got.count) + ", expected " +
                          std::to_string(want.count));
        // Running to the longer list reports missing and extra IDs alike. Got 5, 7 against
        // expected 5, 6, 7 gives two messages: element 2 is 7 instead of 6, and element 3 is
        // "nothing" instead of 7.
        const std::size_t m = std::max(got.ids.size(), want.ids.size());
        for (std::size_t k = 0; k < m; ++k) {
            const bool has_got = k < got.ids.size(), has_want = k < want.ids.size();
            if (has_got && has_want && got.ids[k] == want.ids[k])
                continue;
            out.push_back(where + name + " element " + std::to_string(k + 1) + ": got " +
                          (has_got ? std::to_string(got.ids[k]) : "nothing") + ", expected " +
                          (has_want ? std::to_string(want.ids[k]) : "nothing"));
        }
    }
    return out;
}

} // namespace sim
