// A soak of the real module in the simulator: thousands of sorts in one process, with random
// stories, codes, selections, number formats, allocation failures and, with the skip-name build,
// skip codes. After every run nothing is lost, every block is freed and the view is restored.
// ORDALIS_SOAK_RUNS (default 10000, half of them with each build) and ORDALIS_SOAK_SEED (default 1)
// fix the stories: the same runs come every time, however fast the machine. Run it longer by hand
// with, say, ORDALIS_SOAK_RUNS=1000000.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "sort_fixture.h"
#include "story_checks.h"

namespace {

long setting(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

struct soak_module {
    const char* name;
    const char* file;
};

void PrintTo(const soak_module& m, std::ostream* os) {
    *os << m.name;
}

class Soak : public test::SortThroughMenu, public testing::WithParamInterface<soak_module> {
protected:
    void SetUp() override { start(GetParam().file); }
};

TEST_P(Soak, ManyRandomRunsStaySound) {
    const long runs = setting("ORDALIS_SOAK_RUNS", 10000) / 2;
    std::mt19937 random(static_cast<unsigned>(setting("ORDALIS_SOAK_SEED", 1)));
    const std::string alphabet = "aZb\xe4\xc9 0123456789.,-' ;\t";
    const char16_t codes[] = {0, 1, 2, 7, 8, 9};
    const std::pair<std::string, char16_t> names[] = {
        {"Bullet", 7}, {"Numbering", 8}, {"Hidden", 9}};
    long done = 0;
    for (; done < runs; ++done) {
        SCOPED_TRACE("run " + std::to_string(done));
        const std::string text = test::random_story(random, alphabet, "\x0b\x0c\r\r", 20);
        const auto length = static_cast<std::int32_t>(text.size());
        const auto from = static_cast<std::int32_t>(random() % static_cast<unsigned>(length));
        const auto to =
            from + static_cast<std::int32_t>(random() % static_cast<unsigned>(length - from + 1));
        sim::text_box& box = session.open(text);
        for (std::int32_t p = 0; p < length; ++p)
            box.text.set_codes(p, p + 1, codes[random() % std::size(codes)]);
        const sim::styled_text before = box.text.range(0, length);

        if (random() % 3 == 0)
            host.world.number_format.record.reset();
        else
            host.world.number_format.record = sim::number_format_record{
                static_cast<char>(random() % 256), static_cast<char>(random() % 256)};
        host.world.code_names.clear();
        for (const auto& [name, code] : names)
            if (random() % 2)
                host.world.code_names[name] = code;
        // Now and then one of the run's three allocations fails.
        int failing = 0;
        host.world.memory.fail_requests.clear();
        if (random() % 8 == 0) {
            failing = 1 + static_cast<int>(random() % 3);
            host.world.memory.fail_requests.insert(host.world.memory.requests() + failing);
        }

        session.select(from, to);
        choose();
        if (HasFailure())
            break;
        if (failing == 1 || failing == 2) {
            ASSERT_EQ(box.text.range(0, length).text, before.text);
            ASSERT_EQ(box.text.range(0, length).codes, before.codes);
            ASSERT_EQ(selection(), std::make_pair(from, to));
            continue;
        }
        if (failing == 3) {
            ASSERT_EQ(box.text.range(0, length).text, before.text);
            ASSERT_EQ(box.text.range(0, length).codes, before.codes);
            const test::expected_region r = test::region_of(before.text, from, to);
            ASSERT_EQ(selection(), std::make_pair(r.start, r.end));
            continue;
        }
        std::vector<test::line> now;
        test::check_region(before, from, to, box, now);
        if (HasFailure())
            break;
    }
    std::printf("soak: %ld runs with %s\n", done, GetParam().file);
    EXPECT_GT(done, 0);
}

INSTANTIATE_TEST_SUITE_P(Modules, Soak,
                         testing::Values(soak_module{"Product", "Ordalis.xnt"},
                                         soak_module{"SkipNames", "Ordalis_skip.xnt"}),
                         test::param_name());

} // namespace
