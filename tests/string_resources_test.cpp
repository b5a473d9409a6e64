// The module's string loads by number: every number from 1 to 65535 loads its string, the highest
// included, and a number outside them reads as missing instead of as the string whose number its
// low 16 bits give. The strings are those of string_numbers.dll, handed to the module as its
// instance.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "host/string_resources.h"
#include "test_support.h"

namespace {

struct string_number {
    const char* name;
    std::int32_t id;
    const char* text; // "" for a string that reads as missing
};

void PrintTo(const string_number& s, std::ostream* os) {
    *os << s.name;
}

const string_number numbers[] = {
    {"TheFirst", 1, "string 1"},
    {"TheSecond", 2, "string 2"},
    {"OneBelowTheHighest", 65534, "string 65534"},
    {"TheHighest", 65535, "string 65535"},
    {"Zero", 0, ""},
    {"OnePastTheHighest", 65536, ""},
    // Their low 16 bits are 1, 2 and 65535.
    {"WrappingToTheFirst", 65537, ""},
    {"NegativeWrappingToTheSecond", -65534, ""},
    {"MinusOne", -1, ""},
    {"TheLargest", INT32_MAX, ""},
};

class StringNumbers : public testing::TestWithParam<string_number> {
protected:
    void SetUp() override {
        strings = LoadLibraryExA(test::beside_program("string_numbers.dll").c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(strings, nullptr) << "string_numbers.dll";
        ordalis::set_module_instance(strings);
    }
    void TearDown() override {
        ordalis::set_module_instance(nullptr);
        if (strings)
            FreeLibrary(strings);
    }

    HMODULE strings = nullptr;
};

TEST_P(StringNumbers, LoadAsNumbered) {
    ordalis::string_buffer buffer;
    std::fill(std::begin(buffer.text), std::end(buffer.text), 'x');
    const int length = ordalis::load_module_string(GetParam().id, buffer);
    EXPECT_EQ(std::string(buffer.text), GetParam().text);
    EXPECT_EQ(length, static_cast<int>(std::string(GetParam().text).size()));
}

INSTANTIATE_TEST_SUITE_P(Numbers, StringNumbers, testing::ValuesIn(numbers), test::param_name());

} // namespace
