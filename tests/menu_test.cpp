// The menu item through the real module: captions per language, the enable rule and dispatch.
#include <gtest/gtest.h>

#include "model/session.h"
#include "model/simulator.h"
#include "probes/platform_calls.h"
#include "test_support.h"

namespace {

using calls = std::vector<std::string>;
using args = std::vector<std::int64_t>;

// Each test gets a fresh host and drives the module only through events, as the host would: load
// first, then install, then the event under test. What the module did is read from the host's log
// and from its model of the menu.
class Menu : public testing::Test {
protected:
    void load(const char* module = "Ordalis.xnt") {
        // A failed ASSERT leaves only this helper, not the test that called it, so a test goes on
        // even when the module did not load.
        ASSERT_EQ(host.load(test::beside_program(module)), "");
        ASSERT_EQ(host.activate(), 0u);
        host.world.menus[sim::extensions_menu];
    }
    // Raises an event and checks that the handler answered 0.
    void raise(std::int32_t event, sim::word value = 0) {
        // An empty optional differs from 0, so an event that gives no answer at all fails here
        // too.
        EXPECT_EQ(host.raise(event, value), std::optional<sim::word>(0u)) << "event " << event;
    }
    void raise16(std::int32_t event, std::int16_t value) {
        EXPECT_EQ(host.raise16(event, value), std::optional<sim::word>(0u)) << "event " << event;
    }
    // The language event has to come first: the caption is picked while the item is being
    // installed, and a language sent later does not change it.
    void install(std::int16_t language) {
        raise16(sim::event_language, language);
        raise(sim::event_install, sim::extensions_menu);
    }
    // The host calls since the log was last cleared.
    calls host_calls() const { return host.log.host_operations(); }
    // The newest item, so an install must have appended one before: back() has no meaning on an
    // empty list. Call it again after a further install instead of keeping the reference.
    sim::menu_item& item() { return host.world.menus[sim::extensions_menu].items.back(); }

    // Declared before the session, which is built from it and so has to be destroyed first.
    sim::simulated_host host;
    sim::session session{host};
};

struct caption_case {
    const char* name;
    std::int16_t language;
    const char* caption;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in messages instead
// of the raw bytes.
void PrintTo(const caption_case& c, std::ostream* os) {
    *os << c.name;
}

// Menu already brings testing::Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class Captions : public Menu, public testing::WithParamInterface<caption_case> {};

TEST_P(Captions, FollowTheLanguageIndex) {
    load("Ordalis_captions.xnt");
    install(GetParam().language);
    EXPECT_EQ(item().name, "Ordalis");
    EXPECT_EQ(item().text, GetParam().caption);
}

// Index 5 asks for string 20001 + 50 = 20051, and the fallback is index 2's 20021. The extreme
// values are chosen for their low 16 bits: -32768 gives -307679, which cut to 16 bits is 20001,
// index 0's number, and -32759 gives -307589, cut to 20091, index 9's.
INSTANTIATE_TEST_SUITE_P(
    Languages, Captions,
    testing::Values(caption_case{"Index0", 0, "Caption 0"}, caption_case{"Index2", 2, "Caption 2"},
                    caption_case{"Index3", 3, "Caption 3"}, caption_case{"Index5", 5, "Caption 5"},
                    caption_case{"Index9", 9, "Caption 9"},
                    caption_case{"Index1BecomesIndex2", 1, "Caption 2"},
                    caption_case{"Index4BecomesIndex2", 4, "Caption 2"},
                    caption_case{"Index8BecomesIndex2", 8, "Caption 2"},
                    caption_case{"Index10BecomesIndex2", 10, "Caption 2"},
                    caption_case{"Index250BecomesIndex2", 250, "Caption 2"},
                    caption_case{"MinusOneBecomesIndex2", -1, "Caption 2"},
                    // 20001 + 10 x index leaves 1 to 65535: no string, even
                    // where its low 16 bits are those of a caption.
                    caption_case{"Minus32768BecomesIndex2", -32768, "Caption 2"},
                    caption_case{"Minus32759BecomesIndex2", -32759, "Caption 2"},
                    caption_case{"Index32767BecomesIndex2", 32767, "Caption 2"}),
    test::param_name());

TEST_F(Menu, TheProductsCaptions) {
    const std::pair<std::int16_t, const char*> cases[] = {
        {0, "Alphabetise"}, {2, "Ordalis"}, {3, "Ordalis"}, {5, "Ordalis"},
        {9, "Ordalis"},     {7, "Ordalis"}, {-1, "Ordalis"}};
    // Loaded once for all the languages: each pass installs a further item in the same menu, and
    // both checks look at the newest.
    load();
    for (const auto& [language, caption] : cases) {
        install(language);
        EXPECT_EQ(item().text, caption) << language;
        EXPECT_EQ(host.log.of("set_menu_item_text").back().text, caption) << language;
    }
}

// LoadStringA keeps the low 16 bits of a string number: 20001 + 10 x -31768 would read string
// 30001, the first skip name. The module loads no number outside 1 to 65535.
TEST_F(Menu, ACaptionNumberOutsideTheStringRangeIsNeverLoaded) {
    load("Ordalis_skip.xnt");
    // Needs the module's handle, so it can be made only after load.
    sim::platform_recorder platform(static_cast<HMODULE>(host.module_handle()));
    host.log.clear();
    install(-31768);
    EXPECT_EQ(item().text, "Ordalis");
    std::vector<std::int64_t> loads;
    for (const sim::host_call& c : host.log.of("LoadStringA"))
        loads.push_back(c.args[0]);
    // The caption's number would be 20001 - 317680 = -297679, which cut to 16 bits is 30001. The
    // 30001 listed here is a request for that number itself; the caption goes straight to index 2,
    // 20001 + 20 = 20021.
    EXPECT_EQ(loads, (std::vector<std::int64_t>{30001, 20021}));
}

// Without a caption for the language, nor for index 2, the item keeps its name.
TEST_F(Menu, WithoutACaptionTheItemKeepsItsName) {
    load("Ordalis_no_strings.xnt");
    install(0);
    EXPECT_EQ(host.log.count("set_menu_item_text"), 0u);
    EXPECT_EQ(item().name, "Ordalis");
    // No call set this text, so appending an item already shows its name.
    EXPECT_EQ(item().text, "Ordalis");
}

TEST_F(Menu, InstallBeforeAnyLanguageEventUsesIndex0) {
    load();
    // Drops the calls made during activation, so that the list below holds the install's alone.
    host.log.clear();
    raise(sim::event_install, sim::extensions_menu);
    EXPECT_CALLS(host_calls(), (calls{"append_menu_item", "set_menu_item_text"}));
    EXPECT_EQ(host.log.of("append_menu_item")[0].text, "Ordalis");
    EXPECT_EQ(host.log.of("append_menu_item")[0].args, (args{sim::extensions_menu}));
    EXPECT_EQ(item().text, "Alphabetise");
}

TEST_F(Menu, ALaterLanguageEventLeavesTheInstalledCaption) {
    load("Ordalis_captions.xnt");
    install(3);
    host.log.clear();
    raise16(sim::event_language, 9);
    EXPECT_CALLS(host_calls(), calls{});
    EXPECT_EQ(item().text, "Caption 3");
    raise(sim::event_install, sim::extensions_menu); // the next item takes the new language
    EXPECT_EQ(item().text, "Caption 9");
}

// The flag is 1 for item numbers below 100 and 0 from 100 on, with 99 and 100 on either side of
// the limit. The comparison is signed: -7 gives 1, while its 16 bits read as unsigned, 65529,
// would give 0.
TEST_F(Menu, TheCaptionFlagFollowsTheItemNumber) {
    load();
    host.world.next_item_numbers = {99, 100, -7, 32767, 1};
    for (std::int64_t flag : {1, 0, 1, 0, 1}) {
        raise(sim::event_install, sim::extensions_menu);
        EXPECT_EQ(host.log.of("set_menu_item_text").back().args,
                  (args{sim::extensions_menu, item().number, flag}));
    }
}

// The enable rule: which host calls are made, and what the item becomes.
struct enable_case {
    const char* name;
    bool document;
    std::uint8_t mode;
    // Used, like the selection, only when the case opens a document; 3 is the kind the rule
    // accepts.
    std::int32_t box_kind;
    std::int32_t selection_start, selection_end;
    calls expected_calls;
    bool enabled;
};

void PrintTo(const enable_case& c, std::ostream* os) {
    *os << c.name;
}

// Made in every case, even without a document: the rule asks for all three before it tests any of
// them.
const calls always = {"get_current_document", "get_current_mode", "get_current_box"};

calls with(calls more) {
    calls out = always;
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

class EnableRule : public Menu, public testing::WithParamInterface<enable_case> {};

TEST_P(EnableRule, TestsInOrderAndStopsAtTheFirstThatFails) {
    const enable_case& c = GetParam();
    load();
    install(0);
    if (c.document) {
        sim::text_box& box = session.open("one\rtwo\r");
        box.kind = c.box_kind;
        session.select(c.selection_start, c.selection_end);
    }
    host.world.mode = c.mode;
    // Whatever the item's state before, the rule sets it.
    item().enabled = !c.enabled;
    host.log.clear();
    raise(sim::event_update);
    EXPECT_CALLS(host_calls(), c.expected_calls);
    EXPECT_EQ(item().enabled, std::optional<bool>(c.enabled));
    EXPECT_EQ(host.log.of("enable_menu_item").back().args,
              (args{sim::extensions_menu, item().number, c.enabled ? 1 : 0}));
    EXPECT_EQ(host.world.module_faults, std::vector<std::string>{});
}

// The box kind is asked for only with a document in mode 1, and the selection only for kind 3,
// while enable_menu_item ends every list. From ModeNot1 on, each disabled case fails just one
// test. The backward selection, 5 to 1, counts as text selected, so only equal ends such as 2 and
// 2 are empty.
INSTANTIATE_TEST_SUITE_P(
    States, EnableRule,
    testing::Values(
        enable_case{"NoDocument", false, 1, 3, 0, 0, with({"enable_menu_item"}), false},
        enable_case{"ModeNot1", true, 2, 3, 0, 3, with({"enable_menu_item"}), false},
        enable_case{"Mode0", true, 0, 3, 0, 3, with({"enable_menu_item"}), false},
        enable_case{"NotATextBox", true, 1, 4, 0, 3, with({"get_box_kind", "enable_menu_item"}),
                    false},
        enable_case{"EmptySelection", true, 1, 3, 2, 2,
                    with({"get_box_kind", "get_text_selection", "enable_menu_item"}), false},
        enable_case{"Selection", true, 1, 3, 1, 5,
                    with({"get_box_kind", "get_text_selection", "enable_menu_item"}), true},
        enable_case{"BackwardSelection", true, 1, 3, 5, 1,
                    with({"get_box_kind", "get_text_selection", "enable_menu_item"}), true}),
    test::param_name());

TEST_F(Menu, AnotherItemsNumberMakesNoHostCall) {
    load();
    // Set before the install, since the item takes its number when it is appended.
    host.world.next_item_numbers = {42};
    install(0);
    session.open("b\ra\r");
    session.select_all();
    host.log.clear();
    // The neighbours of 42, its negative and 0: only the exact number, sign included, may start
    // the sort.
    for (std::int16_t other : {41, 43, -42, 0}) {
        raise16(sim::event_choose, other);
        EXPECT_CALLS(host_calls(), calls{}) << other;
    }
    EXPECT_EQ(session.box().text.text(), "b\ra\r");
    // The same document and selection now get sorted, which shows that the number alone held the
    // earlier events back.
    raise16(sim::event_choose, 42);
    EXPECT_EQ(session.box().text.text(), "a\rb\r");
}

TEST_F(Menu, DisableAlwaysDisables) {
    load();
    install(0);
    session.open("b\ra\r");
    session.select_all();
    // Starts from both states, so the result cannot be one left over. The single host call shows
    // that none of the enable rule's questions are asked.
    for (bool before : {true, false}) {
        item().enabled = before;
        host.log.clear();
        raise(sim::event_disable);
        EXPECT_CALLS(host_calls(), calls{"enable_menu_item"});
        EXPECT_EQ(host.log.of("enable_menu_item")[0].args,
                  (args{sim::extensions_menu, item().number, 0}));
        EXPECT_EQ(item().enabled, std::optional<bool>(false));
    }
}

// The module acts on one item number, that of the last install: after items 5 and 6 the event
// reaches 6 and leaves 5 alone.
TEST_F(Menu, EventsActOnTheNewestItem) {
    load();
    host.world.next_item_numbers = {5, 6};
    install(0);
    raise(sim::event_install, sim::extensions_menu);
    host.log.clear();
    raise(sim::event_disable);
    EXPECT_EQ(host.log.of("enable_menu_item")[0].args, (args{sim::extensions_menu, 6, 0}));
}

} // namespace
