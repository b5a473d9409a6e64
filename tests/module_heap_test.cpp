// The module's working memory as the process heap sees it: which blocks heap_buffer asks for as it
// grows, that it never asks for a block larger than a signed 32-bit size, and that a refused
// request leaves the buffer as it was. The heap calls of this program are watched, which include
// those of the module's code linked into it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "order/module_heap.h"
#include "probes/heap_watch.h"
#include "test_support.h"

namespace {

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
    void SetUp() override { heap.emplace(GetModuleHandleW(nullptr)); }
    void TearDown() override {
        EXPECT_EQ(heap->faults(), std::vector<std::string>{});
        heap.reset();
    }

    std::optional<sim::heap_watch> heap;
};

TEST_P(HeapBuffer, GrowsAsAskedAndKeepsWhatItHolds) {
    heap->refuse = GetParam().refusals;
    {
        ordalis::heap_buffer buffer;
        std::vector<unsigned char> held; // what the buffer was last filled with
        int n = 0;
        // Each step is named in the messages, not with SCOPED_TRACE: that starts a thread of
        // gtest's own (its per-thread trace stack on Windows), and a program whose own heap
        // imports are replaced while that thread starts ends now and then with a crash under Wine.
        for (const growth_step& step : GetParam().steps) {
            const std::string at = "step " + std::to_string(++n);
            EXPECT_EQ(buffer.grow(step.bytes, step.first), step.granted) << at;
            EXPECT_EQ(buffer.capacity(), step.capacity) << at;
            EXPECT_EQ(heap->requests(), step.requests) << at;
            ASSERT_EQ(buffer.data() != nullptr, buffer.capacity() > 0) << at;
            ASSERT_GE(buffer.capacity(), static_cast<std::int32_t>(held.size())) << at;
            EXPECT_TRUE(std::equal(held.begin(), held.end(), buffer.data()))
                << at << ": what the buffer held before";
            held.resize(static_cast<std::size_t>(buffer.capacity()));
            for (std::size_t i = 0; i < held.size(); ++i)
                held[i] = buffer.data()[i] = static_cast<unsigned char>(i * 7 + n);
        }
        EXPECT_EQ(heap->live_blocks(), buffer.capacity() ? 1u : 0u);
    }
    EXPECT_EQ(heap->live_blocks(), 0u) << "the block given back";
}

INSTANTIATE_TEST_SUITE_P(Growths, HeapBuffer, testing::ValuesIn(growths), test::param_name());

} // namespace
