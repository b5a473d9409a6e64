// The 96 callback-table requests, in the order the module makes them. Each row is written as the
// host's interface lists it: the module's three letters, the request's count (header included) and
// its callback IDs, where "a-b" stands for every ID from a to b. The IDs are expanded at compile
// time; a row whose IDs do not add up to its count does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/host_types.h"

namespace ordalis {

struct module_request {
    std::string_view letters;
    std::int32_t count; // request header included
    std::string_view ids;
};

// Order counts twice: a row's position is its module index, and an ID's position in its list is
// its slot, so neither may be sorted. XNC's 128-139 is 12 IDs and the header, hence 13; XPL asks
// for none and counts 1.
inline constexpr module_request module_requests[] = {
    {"XWD", 8, "661, 654, 651, 639, 640, 2719, 2864"},
    {"XNC", 13, "128-139"},
    {"XAP", 19, "140-155, 171, 172"},
    {"XPL", 1, ""},
    {"XBT", 12, "175-185"},
    {"XBX", 37, "192-209, 211-214, 216-225, 2919, 228, 230, 231"},
    {"XCC", 70, "235-302, 307"},
    {"XCH", 7, "308-313"},
    {"XCL", 95, "314-328, 331-333, 343-390, 395-422"},
    {"XCM", 5, "423-426"},
    {"XCR", 10, "427, 428, 430-436"},
    {"XCX", 8, "438-444"},
    {"XDS", 16, "445-459"},
    {"XDB", 5, "460-463"},
    {"XDG", 14, "464-473, 481, 483, 484"},
    {"XDC", 62, "490-493, 496-501, 503-533, 538-555, 2930, 494"},
    {"XDF", 7, "565-570"},
    {"XDD", 19, "571-588"},
    {"XDM", 13, "589-592, 3080-3083, 597-600"},
    {"XEP", 5, "619-622"},
    {"XER", 22, "624-643, 737"},
    {"XFI", 23, "645-649, 652, 662, 664-673, 676-680"},
    {"XFD", 39, "694-731"},
    {"XFL", 15, "732-736, 738-741, 743-747"},
    {"XFR", 17, "748-759, 234, 760-762"},
    {"XFT", 15, "764-777"},
    {"XFA", 5, "784-787"},
    {"XGE", 27, "788-808, 810-813, 3102"},
    {"XGC", 12, "814-819, 822-826"},
    {"XGB", 22, "828-848"},
    {"XGX", 25, "849-862, 865, 867, 2920, 2921, 870-874, 3070"},
    {"XGR", 13, "878-889"},
    {"XGD", 8, "890-896"},
    {"XHJ", 18, "898, 899, 905, 2922, 907-909, 912-921"},
    {"XHI", 11, "924-933"},
    {"XHY", 9, "934-938, 941-943"},
    {"XIE", 5, "949-952"},
    {"XIF", 14, "953, 955-965, 967"},
    {"XKR", 26, "968-987, 989-992, 1835"},
    {"XLB", 12, "993, 995-1004"},
    {"XLS", 6, "1005-1009"},
    {"XMA", 10, "1010-1017, 1148"},
    {"XMX", 8, "1018-1024"},
    {"XMM", 4, "1025, 1026, 1029"},
    {"XMN", 34, "1030-1033, 1035-1037, 1040-1058, 1060-1066"},
    {"XNW", 8, "1080-1085, 229"},
    {"XNS", 20, "1089-1101, 1108, 1110, 1114-1117"},
    {"XPG", 21, "1118, 1120-1134, 2923, 1136-1138"},
    {"XPA", 10, "1139-1147"},
    {"XPT", 39, "1150, 1156-1170, 1172-1187, 2935, 2936, 1151, 1152, 1155, 1631"},
    {"XPF", 223, "1188-1213, 1246-1345, 1350-1383, 1390-1437, 1440-1442, 2941, 2942, 3071-3079"},
    {"XPR", 37, "1448-1470, 1475-1479, 2937, 2938, 3088, 3089, 3086, 3087, 3100, 3101"},
    {"XRS", 3, "1523, 1524"},
    {"XSA", 16, "1525-1539"},
    {"XSC", 16, "1540-1552, 1555, 1559"},
    {"XSD", 27, "1561-1586"},
    {"XSH", 86, "1588-1630, 1632-1669, 1671, 1673, 2932, 2931"},
    {"XSL", 6, "1689-1692, 2933"},
    {"XSP", 12, "1694-1704"},
    {"XSR", 9, "1825-1832"},
    {"XST", 18, "1845-1860, 1836"},
    {"XSE", 11, "1865-1868, 3092-3097"},
    {"XSI", 2, "1870"},
    {"XSM", 5, "1873, 1874, 1871, 1872"},
    {"XSY", 12, "1875, 1880-1888, 1892"},
    {"XTB", 21, "1893-1912"},
    {"XTF", 20, "1913-1924, 1926-1932"},
    {"XTX", 53, "1933-1937, 1939, 1938, 1940, 1942, 1945, 1946, 1950-1985, 1989-1991, 1994, 1995"},
    {"XTR", 14, "1997-2007, 2010, 2011"},
    {"XTT", 6, "2012-2014, 2018, 2019"},
    {"XUD", 5, "2022-2025"},
    {"XUT", 21, "2541, 2026-2030, 2034, 2035, 2038, 2039, 2041-2043, 2046-2052"},
    {"XWP", 12, "2053-2055, 2057, 2058, 2066, 2067, 2056, 2940, 3098, 3099"},
    {"XCE", 63, "2081-2105, 2107, 2108, 2111-2121, 2123-2131, 2133-2135, 2137-2141, 2143-2149"},
    {"XZB", 15, "2154-2167"},
    {"XZC", 19, "2170-2187"},
    {"XZD", 5, "2190-2193"},
    {"XZE", 3, "2196, 2197"},
    {"XZF", 48, "2202-2204, 2206-2209, 2211-2233, 2237-2240, 2242-2254"},
    {"XZG", 3, "2257, 2258"},
    {"XZH", 15, "2259-2262, 2264-2269, 2271-2274"},
    {"XZJ", 6, "2286-2290"},
    {"XZK", 11, "2293-2302"},
    {"XZL", 10, "2305-2313"},
    {"XZM", 9, "2316-2319, 2321, 2323-2325"},
    {"XZN", 12, "2328-2338"},
    {"XDV", 14, "2354-2358, 2361, 2362, 2399, 2400, 2403, 2404, 2409, 2413"},
    {"XZP", 2, "2431"},
    {"XRR", 6, "2439-2443"},
    {"XML", 33, "2444-2446, 2449, 2451-2459, 2461-2467, 2469-2480"},
    {"XXR", 5, "2483-2486"},
    {"XXB", 15, "2487-2500"},
    {"XXT", 29, "2501-2512, 2514, 2524-2526, 2528-2534, 2536, 2543, 2513, 2527, 3103"},
    {"XMG", 5, "2548-2551"},
    {"XRA", 3, "2552, 2553"},
    {"XME", 304,
     "2554-2576, 2579-2667, 2669-2692, 2695-2697, 2699-2765, 2768-2808, 2811-2841, 2886-2909, "
     "2913"},
};

inline constexpr std::size_t module_count = std::size(module_requests);
// Stops the build when a row is added or lost, which counts_match, looking only at the rows
// present, would let through.
static_assert(module_count == 96);

inline constexpr std::int32_t request_header = 0x46470000;
// The count of the longest row, XME. No assertion ties the two, so a longer row means changing
// both.
inline constexpr std::int32_t largest_request = 304;

// "XGX" -> 0x584758A5: "X", the two letters, then 0xA5.
constexpr module_code make_module_code(std::string_view letters) {
    // Needs at least three letters, as no length is checked. In the example "X" is 0x58 and "G"
    // 0x47, shifted by 24, 16 and 8 bits; the unsigned char cast keeps a negative char from
    // spreading into the higher bits.
    return static_cast<module_code>(static_cast<unsigned char>(letters[0])) << 24 |
           static_cast<module_code>(static_cast<unsigned char>(letters[1])) << 16 |
           static_cast<module_code>(static_cast<unsigned char>(letters[2])) << 8 | 0xA5u;
}
static_assert(make_module_code("XGX") == 0x584758A5);

namespace detail {

// Walks an ID list, calling emit(id) for every ID in element order.
template <typename Emit>
constexpr void for_each_id(std::string_view list, Emit emit) {
    std::size_t i = 0;
    auto skip_blanks = [&] {
        while (i < list.size() && (list[i] == ' ' || list[i] == ','))
            ++i;
    };
    auto number = [&] {
        // At a character that is no digit this gives 0 and leaves i where it was, so a list may
        // hold only digits, "-", commas and blanks: the loop would never get past anything else.
        std::int32_t n = 0;
        while (i < list.size() && list[i] >= '0' && list[i] <= '9')
            n = n * 10 + (list[i++] - '0');
        return n;
    };
    for (skip_blanks(); i < list.size(); skip_blanks()) {
        const std::int32_t first = number();
        // A lone ID is a range from itself to itself: "140-155, 171, 172" emits 16 + 1 + 1 = 18
        // IDs.
        std::int32_t last = first;
        // The dash must touch both numbers. "128 - 139" would emit 128, 0 and 139 instead of
        // twelve IDs.
        if (i < list.size() && list[i] == '-') {
            ++i;
            last = number();
        }
        for (std::int32_t id = first; id <= last; ++id)
            emit(id);
    }
}

// Counts with the same walk that later fills the array, so the size and the contents cannot
// disagree.
constexpr std::int32_t id_count(std::string_view list) {
    std::int32_t n = 0;
    for_each_id(list, [&](std::int32_t) { ++n; });
    return n;
}

constexpr std::size_t total_ids() {
    std::size_t n = 0;
    for (const auto& request : module_requests)
        n += static_cast<std::size_t>(id_count(request.ids));
    return n;
}

constexpr bool counts_match() {
    // The 1 is the header. Only the number of IDs is compared: a wrong ID in a list of the right
    // length passes.
    for (const auto& request : module_requests)
        if (id_count(request.ids) + 1 != request.count)
            return false;
    return true;
}
static_assert(counts_match(), "a request's IDs do not add up to its count");

} // namespace detail

// Every request's IDs, one after another, and where each request's IDs begin.
struct expanded_requests {
    std::array<std::int32_t, detail::total_ids()> ids{};
    // One entry more than there are modules, so request m always runs from first[m] up to first[m
    // + 1]. It starts 0, 7, 19, 37, 37: XPL, at index 3, is empty, so it begins and ends at 37.
    std::array<std::size_t, module_count + 1> first{};
};

inline constexpr expanded_requests requested_ids = [] {
    expanded_requests out;
    std::size_t n = 0;
    for (std::size_t m = 0; m < module_count; ++m) {
        out.first[m] = n;
        // n runs on across modules. A write past the array would not compile, as this is evaluated
        // at compile time.
        detail::for_each_id(module_requests[m].ids, [&](std::int32_t id) { out.ids[n++] = id; });
    }
    out.first[module_count] = n;
    return out;
}();
// Notices an ID added or dropped together with its row's count, which the check of each row
// accepts.
static_assert(requested_ids.ids.size() == 2098);

constexpr std::size_t module_index(std::string_view letters) {
    for (std::size_t m = 0; m < module_count; ++m)
        if (module_requests[m].letters == letters)
            return m;
    // No such module. A caller has to test for this before using the index, since callback_id_at
    // does not.
    return module_count;
}

// The callback ID that answers to a slot: slot k is element k of the request array.
constexpr std::int32_t callback_id_at(std::size_t module, std::int32_t slot) {
    // Slots start at 1 because element 0 of a request is its header. For XAP, index 2, slot 17
    // reads ids[19 + 17 - 1], which is 171. The slot must lie between 1 and count - 1: slot 0
    // would give the previous request's last ID, and slot 19 the first ID after XAP's own.
    return requested_ids.ids[requested_ids.first[module] + static_cast<std::size_t>(slot) - 1];
}

} // namespace ordalis
