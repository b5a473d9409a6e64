// The module's working memory as the process heap sees it: which blocks heap_block asks for as it
// grows, that it never asks for a block larger than a signed 32-bit size, and that a refused
// request leaves the buffer as it was. The buffer is the module's code in a DLL of the tests' own
// (module_heap_probe.dll), whose heap imports are watched: they are the buffer's alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "probes/heap_watch.h"
#include "program_files.h"
#include "test_support.h"

namespace {

// The functions of module_heap_probe.dll, over its one heap_block.
struct heap_probe {
    HMODULE dll = nullptr;
    void (*open)() = nullptr;
    void (*close)() = nullptr;
    int (*grow)(std::int64_t bytes, std::int64_t first) = nullptr;
    unsigned char* (*data)() = nullptr;
    std::int32_t (*capacity)() = nullptr;

    template <typename F>
    void find(F& f, const char* name) {
        f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
        ASSERT_NE(f, nullptr) << name;
    }
    void load() {
        dll = LoadLibraryW(test::wide(test::beside_program("module_heap_probe.dll")).c_str());
        ASSERT_NE(dll, nullptr) << "module_heap_probe.dll: error " << GetLastError();
        find(open, "heap_probe_open");
        find(close, "heap_probe_close");
        find(grow, "heap_probe_grow");
        find(data, "heap_probe_data");
        find(capacity, "heap_probe_capacity");
    }
};

// The largest size a signed 32-bit count can give, as the heap is asked in 32-bit sizes.
constexpr std::int64_t largest = 0x7FFFFFFF;

// One call of grow and what follows from it.
struct growth_step {
    std::int64_t bytes, first;
    bool granted;
    std::int32_t capacity; // after the call
    int requests;          // heap requests made so far
};

struct growth {
    const char* name;
    std::vector<growth_step> steps;
    std::set<int> refusals = {}; // heap requests refused, from 1
};

void PrintTo(const growth& g, std::ostream* os) {
    *os << g.name;
}

const growth growths[] = {
    {"FirstBlockAsGuessed", {{10, 64, true, 64, 1}}},
    {"FirstBlockWhatIsNeededWhenMore", {{100, 64, true, 100, 1}}},
    {"ThenTwiceTheRoom", {{10, 64, true, 64, 1}, {65, 64, true, 128, 2}, {129, 64, true, 256, 3}}},
    {"OrWhatIsNeededWhenMore", {{10, 64, true, 64, 1}, {300, 64, true, 300, 2}}},
    {"RoomEnoughAsksNothing", {{10, 64, true, 64, 1}, {64, 999, true, 64, 1}, {0, 0, true, 64, 1}}},
    // A first guess made from a huge text gives way to what is needed.
    {"AGuessPastTheLargestBlockGivesWay", {{10, largest + 1, true, 10, 1}}},
    {"TheLargestBlockIsAskedFor", {{largest, 16, false, 0, 1}}, {1}},
    {"NothingPastItIsAskedFor", {{largest + 1, 16, false, 0, 0}}},
    {"NorAGrowthPastIt", {{10, 64, true, 64, 1}, {largest + 1, 64, false, 64, 1}}},
    {"NorAGrowthFarPastIt", {{10, 64, true, 64, 1}, {largest * 3, 64, false, 64, 1}}},
    {"ARefusedFirstBlock", {{10, 64, false, 0, 1}, {10, 64, true, 64, 2}}, {1}},
    {"ARefusedGrowthKeepsTheBlock", {{10, 64, true, 64, 1}, {65, 64, false, 64, 2}}, {2}},
};

class HeapBuffer : public testing::TestWithParam<growth> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(probe.load());
        heap.emplace(probe.dll);
    }
    void TearDown() override {
        if (heap) {
            EXPECT_EQ(heap->faults(), std::vector<std::string>{});
        }
        heap.reset();
        if (probe.dll)
            FreeLibrary(probe.dll);
    }

    heap_probe probe;
    std::optional<sim::heap_watch> heap;
};

TEST_P(HeapBuffer, GrowsAsAskedAndKeepsWhatItHolds) {
    heap->refuse = GetParam().refusals;
    probe.open();
    std::vector<unsigned char> held; // what the buffer was last filled with
    int n = 0;
    for (const growth_step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        EXPECT_EQ(probe.grow(step.bytes, step.first) != 0, step.granted);
        EXPECT_EQ(probe.capacity(), step.capacity);
        EXPECT_EQ(heap->requests(), step.requests);
        ASSERT_EQ(probe.data() != nullptr, probe.capacity() > 0);
        ASSERT_GE(probe.capacity(), static_cast<std::int32_t>(held.size()));
        EXPECT_TRUE(std::equal(held.begin(), held.end(), probe.data()))
            << "what the buffer held before";
        held.resize(static_cast<std::size_t>(probe.capacity()));
        for (std::size_t i = 0; i < held.size(); ++i)
            held[i] = probe.data()[i] = static_cast<unsigned char>(i * 7 + n);
    }
    EXPECT_EQ(heap->live_blocks(), probe.capacity() ? 1u : 0u);
    probe.close();
    EXPECT_EQ(heap->live_blocks(), 0u) << "the block given back";
}

INSTANTIATE_TEST_SUITE_P(Growths, HeapBuffer, testing::ValuesIn(growths), test::param_name());

} // namespace
