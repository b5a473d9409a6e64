// The sort's comparison method through the real Ordalis.xnt: lines are compared by keys made once,
// and wherever a key cannot be made (the platform refuses or returns a malformed key, the heap
// refuses memory, the host reports another skipped prefix than before) those lines are compared
// the plain way. Whatever happens to the keys, the run is the same: every host call with its
// arguments, the text, and the module's heap memory given back.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/host_abi.h"
#include "probes/heap_watch.h"
#include "probes/import_hook.h"
#include "sort_fixture.h"

namespace {

using map_string_type = decltype(&LCMapStringA);
map_string_type platform_map;
decltype(&CompareStringA) platform_compare;
std::size_t compare_string_calls, map_calls;

int WINAPI counted_compare(LCID l, DWORD f, LPCSTR a, int na, LPCSTR b, int nb) {
    ++compare_string_calls;
    return platform_compare(l, f, a, na, b, nb);
}

bool holds(LPCSTR s, int n, char c) {
    return n > 0 && std::string(s, static_cast<std::size_t>(n)).find(c) != std::string::npos;
}

// Stand-ins for LCMapStringA, each failing in its own way.
int WINAPI refuses(LCID, DWORD, LPCSTR, int, LPSTR, int) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}
int WINAPI refuses_runs_with_x(LCID l, DWORD f, LPCSTR s, int n, LPSTR key, int room) {
    if (holds(s, n, 'x'))
        return refuses(l, f, s, n, key, room);
    return platform_map(l, f, s, n, key, room);
}
// Every other key asked for does not fit the room offered; asked for its size, the platform
// answers.
int WINAPI too_small_every_other(LCID l, DWORD f, LPCSTR s, int n, LPSTR key, int room) {
    if (room > 0 && map_calls++ % 2 == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return platform_map(l, f, s, n, key, room);
}
int WINAPI too_small_and_no_size(LCID, DWORD, LPCSTR, int, LPSTR, int room) {
    SetLastError(room > 0 ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
    return 0;
}
// The key of a run with an 'x' does not fit the room offered; asked for its size, the platform
// claims `claimed` bytes, and gives the key once the room offered is at least that.
template <int claimed>
int WINAPI claims_a_size(LCID l, DWORD f, LPCSTR s, int n, LPSTR key, int room) {
    if (!holds(s, n, 'x') || room >= claimed)
        return platform_map(l, f, s, n, key, room);
    if (room == 0)
        return claimed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
}
// More than twice the keys' room: the keys grow by just what the claim needs.
constexpr int megabyte = 1 << 20;
// As above, but the size claimed is more than a block can hold once added to the keys already
// made, and the key would then fit any room: only a module that offers room it could not get
// makes it.
LPCSTR claimed_for;
int WINAPI claims_beyond_any_block(LCID l, DWORD f, LPCSTR s, int n, LPSTR key, int room) {
    if (!holds(s, n, 'x') || (s == claimed_for && room > 0))
        return platform_map(l, f, s, n, key, room);
    if (room == 0) {
        claimed_for = s;
        return 0x7FFFFFF0;
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
}
// Keys of runs with an 'e' come back with a zero byte before their end.
int WINAPI zero_inside_runs_with_e(LCID l, DWORD f, LPCSTR s, int n, LPSTR key, int room) {
    const int size = platform_map(l, f, s, n, key, room);
    if (size > 1 && key && holds(s, n, 'e'))
        key[0] = 0;
    return size;
}

// Lines of every kind: text, numbers, lines that begin with digits, and lines whose keys are far
// longer than their text (each of these letters has a key of about six bytes), each of its own
// length, so that the keys outgrow their first block.
std::string mixed_story() {
    const char* lines[] = {"pear 12",    "Apple",      "item 10",  "item 9",  "5 apples",
                           "apples",     "caf\xe9",    "cafe",     "x-ray 3", "exit 2.50",
                           "exit 2.5",   "007",        "7",        "1,000",   "999.9",
                           "\xe4pple",   "zebra 1",    "Zebra 01", "",        "  space",
                           "mixed 1x2e", "text 3 x 4", "2 e 1",    "b",       "a"};
    std::string s;
    for (int round = 0; round < 3; ++round) {
        for (const char* line : lines)
            s += std::string(line) + (round ? " " + std::to_string(round) : "") + "\r";
        for (int k = 0; k < 12; ++k) {
            std::string heavy;
            for (int i = 0; i < 90 + 5 * k + round; ++i)
                heavy += "\xc6\x8c\xde"[(i * 7 + k + round) % 3];
            s += heavy + std::to_string(k * 37 % 11) + (k % 2 ? "x" : "e") + "\r";
        }
    }
    return s;
}

struct run_record {
    std::vector<std::string> calls;
    std::string text;
    std::size_t compare_string_calls = 0;
    int heap_requests = 0;
    std::vector<std::size_t> request_sizes; // of the run's heap requests, in order
};

class SortMethod : public test::SortThroughMenu {
protected:
    void SetUp() override {
        start(module_file());
        module = static_cast<HMODULE>(host.module_handle());
        platform_map =
            imported_function<decltype(LCMapStringA)>(module, "KERNEL32.dll", "LCMapStringA");
        counting = {module, "KERNEL32.dll", "CompareStringA", &counted_compare};
        platform_compare = counting.original();
        ASSERT_NE(platform_map, nullptr);
        ASSERT_NE(platform_compare, nullptr);
        heap.emplace(module);
    }
    void TearDown() override {
        EXPECT_EQ(heap->faults(), std::vector<std::string>{});
        heap.reset();
        SortThroughMenu::TearDown();
    }
    virtual const char* module_file() const { return "Ordalis.xnt"; }

    // Sorts the whole of `text`, with `map` in place of LCMapStringA and the heap refusing the
    // run's requests `refusals` (from 1), the characters given `codes` when there are any.
    run_record run(const std::string& text, map_string_type map = nullptr,
                   const std::set<int>& refusals = {}, const std::u16string& codes = {}) {
        const import_hook<decltype(LCMapStringA)> mapping(module, "KERNEL32.dll", "LCMapStringA",
                                                          map ? map : platform_map);
        heap->refuse.clear();
        for (int n : refusals)
            heap->refuse.insert(heap->requests() + n);
        const int requests = heap->requests();
        const std::size_t sizes = heap->request_sizes().size();
        compare_string_calls = map_calls = 0;
        claimed_for = nullptr;
        sim::text_box& box = session.open(text);
        for (std::size_t i = 0; i < codes.size(); ++i)
            box.text.set_codes(static_cast<std::int32_t>(i), static_cast<std::int32_t>(i + 1),
                               codes[i]);
        session.select_all();
        choose();
        EXPECT_EQ(heap->live_blocks(), 0u) << "the module's heap memory given back";
        return {test::calls_as_text(host.log, test::records::all),
                box.text.text(),
                compare_string_calls,
                heap->requests() - requests,
                {heap->request_sizes().begin() + static_cast<std::ptrdiff_t>(sizes),
                 heap->request_sizes().end()}};
    }

    HMODULE module = nullptr;
    // Both go before the host unloads the module.
    import_hook<decltype(CompareStringA)> counting;
    std::optional<sim::heap_watch> heap;
};

TEST_F(SortMethod, KeysTakeThePlaceOfTheLocaleCalls) {
    const run_record keyed = run(mixed_story());
    EXPECT_EQ(keyed.compare_string_calls, 0u);
    // The index, then the first blocks of the runs, their slots, the keys and the segments.
    EXPECT_GE(keyed.heap_requests, 6) << "the keys outgrew their first blocks";
    const run_record plain = run(mixed_story(), &refuses);
    EXPECT_GT(plain.compare_string_calls, 0u);
    EXPECT_CALLS(plain.calls, keyed.calls);
    EXPECT_EQ(plain.text, keyed.text);
}

// Each run that LCMapStringA gives a key for, with how often.
std::map<std::string, int> mapped_runs;
int WINAPI recording_map(LCID l, DWORD f, LPCSTR s, int n, LPSTR key, int room) {
    const int size = platform_map(l, f, s, n, key, room);
    if (size > 0 && room > 0)
        ++mapped_runs[n < 0 ? std::string(s) : std::string(s, static_cast<std::size_t>(n))];
    return size;
}

// Far more distinct runs than the keys' first blocks hold (256 runs, 512 slots kept at most half
// full), so that the table of runs is moved to larger slots three times: every run is still found
// after each move, so each is keyed once; the order is the plain comparison's, and every block,
// the slots given up on the way among them, is given back.
TEST_F(SortMethod, ManyDistinctRunsEachKeyedOnce) {
    // Each word twice, on lines far apart, so that most are looked up again after a move.
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        const int word = (i < 1500 ? i : 2999 - i) * 7919 % 17576;
        text += {static_cast<char>('a' + word / 676), static_cast<char>('a' + word / 26 % 26),
                 static_cast<char>('a' + word % 26), '\r'};
    }
    mapped_runs.clear();
    const run_record keyed = run(text, &recording_map);
    EXPECT_EQ(keyed.compare_string_calls, 0u);
    EXPECT_EQ(mapped_runs.size(), 1500u);
    for (const auto& [mapped, times] : mapped_runs)
        ASSERT_EQ(times, 1) << "'" << mapped << "'";
    const run_record plain = run(text, &refuses);
    EXPECT_CALLS(plain.calls, keyed.calls);
    EXPECT_EQ(plain.text, keyed.text);
}

constexpr const char* product = "Ordalis.xnt";
// In skip mode, with no name that has a code: no line is probed, but a line that begins with a
// digit still goes after one that begins with text.
constexpr const char* skip_build = "Ordalis_skip.xnt";

struct key_fault {
    const char* name;
    map_string_type map;    // in place of LCMapStringA, or none
    std::set<int> refusals; // heap requests of the run refused, from 1
    bool some_lines_plain;  // whether some lines are then compared with CompareStringA
    const char* module = product;
};

void PrintTo(const key_fault& f, std::ostream* os) {
    *os << f.name;
}

// The heap request for the lines' prefixes, the run's second.
constexpr int prefix_request = 2;
// The sort's places, 16 bytes a line, are asked for after the sort's first pass, among the keys'
// growth: a refusal of the run's places stands for the number of that request.
constexpr int places_request = -1;

// The number of the run's request for the places of `text`'s lines.
int places_request_of(const run_record& r, const std::string& text) {
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    for (std::size_t n = prefix_request; n < r.request_sizes.size(); ++n)
        if (r.request_sizes[n] == 16 * lines)
            return static_cast<int>(n) + 1;
    ADD_FAILURE() << "no request for the places of " << lines << " lines";
    return 0;
}

std::set<int> from(int first) {
    std::set<int> s;
    for (int n = first; n < first + 64; ++n)
        s.insert(n);
    return s;
}

const key_fault key_faults[] = {
    {"PlatformRefusesEveryKey", &refuses, {}, true},
    {"PlatformRefusesSomeRuns", &refuses_runs_with_x, {}, true},
    {"RoomTooSmallThenAskedForTheSize", &too_small_every_other, {}, false},
    {"RoomTooSmallAndNoSize", &too_small_and_no_size, {}, true},
    {"RoomTooSmallAndASizeBeyondDoubling", &claims_a_size<megabyte>, {}, false},
    {"RoomTooSmallAndASizeBeyondAnyBlock", &claims_beyond_any_block, {}, true},
    {"KeyWithAZeroBeforeItsEnd", &zero_inside_runs_with_e, {}, true},
    // The heap's requests come in this order: the index of the lines and their prefixes, then
    // with the first run the first blocks of the runs, their slots, the keys and the segments;
    // then growth, and after the first pass the sort's places. Without prefixes, or without the
    // places, every comparison still has the keys.
    {"HeapRefusesTheIndex", nullptr, {1}, true},
    {"HeapRefusesThePrefixes", nullptr, {prefix_request}, false},
    {"HeapRefusesThePlaces", nullptr, {places_request}, false},
    {"HeapRefusesTheRuns", nullptr, {3}, true},
    {"HeapRefusesTheSlots", nullptr, {4}, true},
    {"HeapRefusesTheKeys", nullptr, {5}, true},
    {"HeapRefusesTheSegments", nullptr, {6}, true},
    {"HeapRefusesOneGrowth", nullptr, {7}, true},
    {"HeapRefusesEveryGrowth", nullptr, from(7), true},
    {"SkipModeKeys", nullptr, {}, false, skip_build},
    {"SkipModePlatformRefusesSomeRuns", &refuses_runs_with_x, {}, true, skip_build},
    {"SkipModeHeapRefusesTheKeys", nullptr, {5}, true, skip_build},
    {"SkipModeHeapRefusesThePrefixes", nullptr, {prefix_request}, false, skip_build},
    {"SkipModeHeapRefusesThePlaces", nullptr, {places_request}, false, skip_build},
    // A key begun with its leading byte, then moved to a block of its own.
    {"SkipModeRoomTooSmallAndASizeBeyondDoubling", &claims_a_size<megabyte>, {}, false, skip_build},
};

class KeyFault : public SortMethod, public testing::WithParamInterface<key_fault> {
protected:
    const char* module_file() const override { return GetParam().module; }
};

TEST_P(KeyFault, TheRunIsTheSame) {
    const key_fault& f = GetParam();
    const run_record keyed = run(mixed_story());
    std::set<int> refusals = f.refusals;
    if (refusals.erase(places_request))
        refusals.insert(places_request_of(keyed, mixed_story()));
    const run_record faulted = run(mixed_story(), f.map, refusals);
    EXPECT_CALLS(faulted.calls, keyed.calls);
    EXPECT_EQ(faulted.text, keyed.text);
    EXPECT_EQ(faulted.compare_string_calls > 0, f.some_lines_plain);
}

INSTANTIATE_TEST_SUITE_P(Faults, KeyFault, testing::ValuesIn(key_faults), test::param_name());

// Whichever one of the run's heap requests is refused, at whatever point of whichever line's key
// it comes, that is the one refusal, the lines from there are compared the plain way (but for the
// prefixes' and the places', without which the keys still compare), and the run is the same.
TEST_F(SortMethod, WhicheverHeapRequestIsRefused) {
    const std::string text = mixed_story();
    const run_record keyed = run(text);
    ASSERT_GE(keyed.heap_requests, 8);
    const int places = places_request_of(keyed, text);
    for (int n = 1; n <= keyed.heap_requests; ++n) {
        const int refusals = heap->refused();
        const run_record refused = run(text, nullptr, {n});
        EXPECT_EQ(heap->refused() - refusals, 1) << "request " << n;
        EXPECT_EQ(refused.compare_string_calls > 0, n != prefix_request && n != places)
            << "request " << n;
        EXPECT_CALLS(refused.calls, keyed.calls) << "request " << n;
        EXPECT_EQ(refused.text, keyed.text) << "request " << n;
    }
}

// Stories whose order turns on what the keys encode, with the order they must come out in.
struct keyed_order {
    const char* name;
    std::string text, sorted;
    const char* module = product;
    std::u16string codes = {}; // bullets, for the skip-name build
};

void PrintTo(const keyed_order& c, std::ostream* os) {
    *os << c.name;
}

const keyed_order keyed_orders[] = {
    // The empty first run of a line that begins with a digit sorts before "apples".
    {"ALeadingDigitWithoutSkipMode", "apples\r5 apples\r", "5 apples\rapples\r"},
    {"EqualValuesTheShorterLineFirst", "007\r7\r1.50\r1.5\r", "1.5\r1.50\r7\r007\r"},
    {"FractionsByValue", "1.5\r1.05\r1.499\r", "1.05\r1.499\r1.5\r"},
    {"NumbersBeyondEveryWidth",
     std::string(300, '9') + "\r1" + std::string(300, '0') + "\r" + std::string(299, '9') + "\r",
     std::string(299, '9') + "\r" + std::string(300, '9') + "\r1" + std::string(300, '0') + "\r"},
    {"ThenTheTextAfterThem", "12 b\r012 a\r", "012 a\r12 b\r"},
    // Only case tells these apart: the keys first differ in their case weights, in the bytes
    // after the last four that both keys have.
    {"CaseDecidesInTheLastBytesOfTheKeys", "aA\raa\r", "aa\raA\r"},
    {"SkipModeALeadingDigitGoesAfterText", "5 apples\rapples\r", "apples\r5 apples\r", skip_build},
    {"SkipModeAWholeLineSkippedGoesFirst", "b\rzz\ra\r", "zz\ra\rb\r", skip_build,
     u"\1\1\7\7\7\1\1"},
    {"SkipModeThenTheRest", "c\rxb\ra\r", "a\rxb\rc\r", skip_build, u"\1\1\7\1\1\1\1"},
};

class KeyedOrder : public SortMethod, public testing::WithParamInterface<keyed_order> {
protected:
    void SetUp() override {
        host.world.code_names = {{"Bullet", 7}};
        SortMethod::SetUp();
    }
    const char* module_file() const override { return GetParam().module; }
};

TEST_P(KeyedOrder, ComesOutInOrder) {
    const run_record keyed = run(GetParam().text, nullptr, {}, GetParam().codes);
    EXPECT_EQ(keyed.text, GetParam().sorted);
    EXPECT_EQ(keyed.compare_string_calls, 0u);
}

INSTANTIATE_TEST_SUITE_P(Stories, KeyedOrder, testing::ValuesIn(keyed_orders), test::param_name());

// A host whose probes now and then answer a listed code where the character has none, so that a
// line measures otherwise from one comparison to the next.
constexpr char16_t bullet = 7;
int probes_answered;

sim::word HOST_API changing_selection_code(void*, std::int32_t, std::int32_t, std::int32_t) {
    const sim::text_box* box = sim::simulated_host::current().world.current_box();
    return ++probes_answered % 5 == 0 ? bullet : box->text.code_at(box->selection_start);
}

class ChangingProbes : public SortMethod {
protected:
    void SetUp() override {
        constexpr std::int32_t get_selection_code = 856;
        host.implement(get_selection_code, reinterpret_cast<sim::word>(&changing_selection_code));
        host.world.code_names = {{"Bullet", bullet}};
        SortMethod::SetUp();
    }
    const char* module_file() const override { return "Ordalis_skip.xnt"; }
};

TEST_F(ChangingProbes, ALineMeasuredOtherwiseIsComparedThePlainWay) {
    const std::string text = mixed_story();
    std::u16string codes(text.size(), 1);
    for (std::size_t i = 0; i < codes.size(); i += 3)
        codes[i] = bullet;
    probes_answered = 0;
    const run_record keyed = run(text, nullptr, {}, codes);
    probes_answered = 0;
    const run_record plain = run(text, &refuses, {}, codes);
    EXPECT_GT(keyed.compare_string_calls, 0u);
    EXPECT_CALLS(keyed.calls, plain.calls);
    EXPECT_EQ(keyed.text, plain.text);
}

} // namespace
