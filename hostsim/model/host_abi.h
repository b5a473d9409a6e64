// The host's side of the extension interface, declared from the host's point of view. Nothing here
// comes from the module: the simulator and the module describe the interface independently, so a
// wrong slot, argument list or calling convention on either side shows up as a failing test.
#pragma once

#include <cstdint>

#define HOST_API __stdcall

namespace sim {

using word = std::uint32_t;

static_assert(sizeof(void*) == 4, "the host is a 32-bit program");

inline constexpr word refused = 0x51000401;

// Word positions in the blocks the host hands to the module.
namespace activation_word {
inline constexpr int check_host_interface = 4;
inline constexpr int register_activation_callback = 6;
inline constexpr int set_activation_value = 8;
inline constexpr int count = 16;
} // namespace activation_word

namespace stage_two_word {
inline constexpr int register_event_handler = 2;
inline constexpr int request_callbacks = 4;
inline constexpr int count = 11; // 44 bytes, copied whole by the module
} // namespace stage_two_word

inline constexpr word request_header = 0x46470000;

// Every entry point of the module takes one pointer and removes it: stdcall, 4 bytes.
using module_entry = word(HOST_API*)(void* block_or_record);

// "XGX" <-> 0x584758A5
constexpr word module_code(const char* letters) {
    return word(std::uint8_t(letters[0])) << 24 | word(std::uint8_t(letters[1])) << 16 |
           word(std::uint8_t(letters[2])) << 8 | 0xA5u;
}

} // namespace sim
