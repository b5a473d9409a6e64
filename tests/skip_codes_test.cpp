// Loading the skip-code list from string resources and measuring skipped prefixes, through the
// simulator's record.
#include <gtest/gtest.h>

#include <windows.h>

#include "host/string_resources.h"
#include "in_process.h"
#include "sort/skip_codes.h"
#include "test_support.h"

namespace {

// Fills the list before each load, so an entry that still holds it was not written; the codes that
// these tests hand out all differ from it.
constexpr std::uint16_t unused_entry = 0xEEEE;

class SkipCodes : public test::ModuleInProcess {
protected:
    // The module's string loads use its instance handle; hand it a DLL whose strings to use.
    void use_strings(const char* dll) {
        // Mapped as data only: the DLL's strings can be read, but none of its code runs.
        strings =
            LoadLibraryExA(test::beside_program(dll).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(strings, nullptr) << dll;
        ordalis::set_module_instance(strings);
    }
    void TearDown() override {
        // The module lets go of the handle before the DLL is freed, so it never holds one to an
        // unloaded library. The handle is still null here if the load failed.
        ordalis::set_module_instance(nullptr);
        if (strings)
            FreeLibrary(strings);
        ModuleInProcess::TearDown();
    }

    // The names passed to lookup_code, in call order, since the log was last cleared; a second
    // load in one test needs a clear first.
    std::vector<std::string> looked_up() const {
        std::vector<std::string> names;
        for (const sim::host_call& c : host.log.of("lookup_code"))
            names.push_back(c.text);
        return names;
    }

    // Two entries more than the capacity, so a write just past a full list lands inside the array,
    // where a test can see it.
    std::uint16_t codes[ordalis::skip_code_capacity + 2];
    HMODULE strings = nullptr;

public:
    SkipCodes() { std::fill(std::begin(codes), std::end(codes), unused_entry); }
};

// Both names are looked up, but only a found code advances the index: "Uncoded" stores nothing, so
// 0x0123 lands in entry 0 and the count is 1.
TEST_F(SkipCodes, ANameWithoutACodeLeavesItsEntryToTheNext) {
    use_strings("skip_names_pair.dll");
    host.world.code_names = {{"Coded", 0x0123}};
    EXPECT_EQ(ordalis::load_skip_codes(codes, 10), 1);
    EXPECT_EQ(codes[0], 0x0123);
    EXPECT_EQ(codes[1], unused_entry);
    EXPECT_EQ(looked_up(), (std::vector<std::string>{"Uncoded", "Coded"}));
    EXPECT_EQ(host.log.operations(),
              (std::vector<std::string>{"get_code_context", "lookup_code", "lookup_code"}));
    for (const sim::host_call& c : host.log.of("lookup_code"))
        EXPECT_EQ(c.args, (std::vector<std::int64_t>{1, host.world.code_context}));
}

TEST_F(SkipCodes, LoadingStopsWhenTheListIsFull) {
    use_strings("skip_names_twelve.dll");
    // Name01 to Name12 get 0x101 to 0x10C; a limit of 10 keeps those up to 0x10A and Name11 is
    // never asked for.
    for (int i = 1; i <= 12; ++i)
        host.world.code_names["Name" + std::string(i < 10 ? "0" : "") + std::to_string(i)] =
            static_cast<char16_t>(0x100 + i);
    EXPECT_EQ(ordalis::load_skip_codes(codes, 10), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(codes[i], 0x101 + i);
    EXPECT_EQ(codes[10], unused_entry);
    ASSERT_EQ(looked_up().size(), 10u);
    EXPECT_EQ(looked_up().back(), "Name10");

    // The capacity test follows the lookup: one name is always read.
    host.log.clear();
    EXPECT_EQ(ordalis::load_skip_codes(codes, 1), 1);
    EXPECT_EQ(looked_up(), std::vector<std::string>{"Name01"});
}

// The limit counts stored codes, not names read, so with no code found all twelve names are looked
// up despite the limit of 10.
TEST_F(SkipCodes, NoNameHasACode) {
    use_strings("skip_names_twelve.dll");
    EXPECT_EQ(ordalis::load_skip_codes(codes, 10), 0);
    EXPECT_EQ(looked_up().size(), 12u);
    EXPECT_EQ(codes[0], unused_entry);
}

TEST_F(SkipCodes, ALongNameIsLookedUpAsItsFirst255Characters) {
    use_strings("skip_names_long_name.dll");
    ordalis::load_skip_codes(codes, 10);
    // One lookup in all: the rest of the name is dropped, not taken as a second name.
    EXPECT_EQ(looked_up(), std::vector<std::string>{std::string(255, 'L')});
}

TEST_F(SkipCodes, NoStringsNoLookups) {
    use_strings("Ordalis.xnt"); // the product carries no skip names
    EXPECT_EQ(ordalis::load_skip_codes(codes, 10), 0);
    // The context is fetched before the first name is known to exist, hence one call even for an
    // empty list.
    EXPECT_EQ(host.log.operations(), std::vector<std::string>{"get_code_context"});
}

// Lines of the current box's story, with the codes that mark skipped characters.
constexpr char16_t plain = 1, bullet = 7, number = 9;

class SkippedPrefix : public test::ModuleInProcess {
protected:
    // Puts `position` plain dashes before the text, then gives each character its own code: at
    // position 5, three codes cover 5-6, 6-7 and 7-8.
    std::int32_t measure(const std::string& text, const sim::code_string& codes_of_text,
                         std::int32_t position) {
        sim::text_box& box = host.world.open_document(std::string(position, '-') + text, plain);
        for (std::size_t i = 0; i < codes_of_text.size(); ++i)
            box.text.set_codes(position + static_cast<std::int32_t>(i),
                               position + static_cast<std::int32_t>(i) + 1, codes_of_text[i]);
        // Drops the calls made so far, so that the tests count only those of the measurement.
        host.log.clear();
        return ordalis::count_skipped_prefix(reinterpret_cast<ordalis::story_handle>(&box.text),
                                             position, static_cast<std::int32_t>(text.size()), list,
                                             2);
    }
    std::size_t probes() const { return host.log.count("get_selection_code"); }
    const sim::text_box& box() const { return *host.world.current_box(); }

    // measure passes this list's length as a literal 2; change both together.
    const std::uint16_t list[2] = {bullet, number};
};

TEST_F(SkippedPrefix, CountsLeadingListedCharacters) {
    EXPECT_EQ(measure("**x\r", {bullet, number, plain, plain}, 40), 2);
    EXPECT_EQ(probes(), 3u);
    // Each probe is two calls, one to select the character and one to read its code: three probes
    // make six.
    EXPECT_EQ(host.log.calls().size(), 6u);
    const auto selections = host.log.of("set_text_selection");
    for (std::int64_t i = 0; i < 3; ++i)
        EXPECT_EQ(selections[static_cast<std::size_t>(i)].args,
                  (std::vector<std::int64_t>{40 + i, 41 + i, 0}));
    // The selection stays on the first character whose code is not listed.
    EXPECT_EQ(std::tie(box().selection_start, box().selection_end), std::make_tuple(42, 43));
}

TEST_F(SkippedPrefix, AnUnlistedFirstCharacterCostsOneProbe) {
    EXPECT_EQ(measure("ab\r", {plain, bullet, bullet}, 0), 0);
    EXPECT_EQ(probes(), 1u);
    EXPECT_EQ(host.log.calls().size(), 2u);
    EXPECT_EQ(std::tie(box().selection_start, box().selection_end), std::make_tuple(0, 1));
}

// Here the length ends the count, not an unlisted code: characters 5, 6 and 7 are probed and
// nothing at 8.
TEST_F(SkippedPrefix, ALineOfListedCharactersIsSkippedWhole) {
    EXPECT_EQ(measure("ab\r", {bullet, bullet, number}, 5), 3);
    EXPECT_EQ(probes(), 3u);
    // The selection ends on the line's last character, its break.
    EXPECT_EQ(std::tie(box().selection_start, box().selection_end), std::make_tuple(7, 8));
}

} // namespace
