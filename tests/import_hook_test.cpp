// Import hooks in this program's own import table: its calls of CompareStringA go through the
// table, so they show which function the table holds, and the table must hold the platform's
// function again once the hooks are gone.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <utility>

#include "probes/import_hook.h"

namespace {

constexpr int first_answer = 41, second_answer = 42; // no answer of the platform's

int WINAPI first_stand_in(LCID, DWORD, LPCSTR, int, LPCSTR, int) {
    return first_answer;
}
int WINAPI second_stand_in(LCID, DWORD, LPCSTR, int, LPCSTR, int) {
    return second_answer;
}

HMODULE self() {
    return GetModuleHandleA(nullptr);
}

decltype(&CompareStringA) in_table() {
    return imported_function<decltype(CompareStringA)>(self(), "KERNEL32.dll", "CompareStringA");
}

// What a call of CompareStringA in this program answers. The compiler takes an import's slot for
// a constant, and would load it once for calls that it sees together.
[[gnu::noinline]] int called() {
    return CompareStringA(LOCALE_INVARIANT, 0, "a", 1, "b", 1);
}

using hook = import_hook<decltype(CompareStringA)>;

hook first() {
    return {self(), "KERNEL32.dll", "CompareStringA", &first_stand_in};
}
hook second() {
    return {self(), "KERNEL32.dll", "CompareStringA", &second_stand_in};
}

class ImportHook : public testing::Test {
protected:
    void SetUp() override {
        platform = in_table();
        ASSERT_NE(platform, nullptr) << "this program imports CompareStringA";
        ASSERT_EQ(called(), CSTR_LESS_THAN);
    }
    // Every test leaves the platform's function in the table.
    void TearDown() override {
        EXPECT_EQ(in_table(), platform);
        EXPECT_EQ(called(), CSTR_LESS_THAN);
    }
    decltype(&CompareStringA) platform = nullptr;
};

TEST_F(ImportHook, HoldsTheStandInForItsLife) {
    {
        const hook h = first();
        EXPECT_TRUE(h.hooked());
        EXPECT_EQ(h.original(), platform);
        EXPECT_EQ(in_table(), &first_stand_in);
        EXPECT_EQ(called(), first_answer);
    }
    EXPECT_EQ(in_table(), platform) << "the table is back once the owner goes";
}

TEST_F(ImportHook, RestoreGivesTheTableBackAtOnce) {
    hook h = first();
    h.restore();
    EXPECT_FALSE(h.hooked());
    EXPECT_EQ(in_table(), platform);
    h.restore(); // and going later changes nothing
    EXPECT_EQ(in_table(), platform);
}

TEST_F(ImportHook, AMoveTakesTheHookAlong) {
    std::optional<hook> moved;
    {
        hook h = first();
        moved.emplace(std::move(h));
        EXPECT_FALSE(h.hooked());
        EXPECT_EQ(h.original(), nullptr);
    }
    EXPECT_EQ(called(), first_answer) << "the hook moved from restored nothing";
    EXPECT_EQ(moved->original(), platform);
    moved.reset();
    EXPECT_EQ(in_table(), platform);
}

TEST_F(ImportHook, AMoveOntoAHookPutsItsFunctionBackFirst) {
    hook h = first();
    h = hook{};
    EXPECT_EQ(in_table(), platform);
    h = second();
    EXPECT_EQ(called(), second_answer);
    EXPECT_EQ(h.original(), platform);
}

TEST_F(ImportHook, HooksOfOneSlotUndoInTurn) {
    hook outer = first();
    {
        const hook inner = second();
        EXPECT_EQ(inner.original(), &first_stand_in);
        EXPECT_EQ(called(), second_answer);
    }
    EXPECT_EQ(called(), first_answer);
}

TEST_F(ImportHook, AFunctionNotImportedIsLeftAlone) {
    const std::pair<const char*, const char*> absent[] = {{"KERNEL32.dll", "NoSuchFunction"},
                                                          {"NOSUCH.dll", "CompareStringA"}};
    for (const auto& [dll, function] : absent) {
        const hook h(self(), dll, function, &first_stand_in);
        EXPECT_FALSE(h.hooked()) << dll << " " << function;
        EXPECT_EQ(h.original(), nullptr);
        EXPECT_EQ(in_table(), platform);
    }
}

} // namespace
