// The host's records, handles and status values, as the host's extension interface lays them out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host_handles.h"

#if !defined(_WIN32) || !(defined(_M_IX86) || defined(__i386__))
#define ORDALIS_STDCALL
#else
#define ORDALIS_STDCALL __stdcall
#endif

namespace ordalis {

static_assert(sizeof(void*) == 4, "the host's records hold 32-bit pointers");

using status = std::int32_t;

inline constexpr status status_ok = 0;
inline constexpr status status_refused = 0x51000401;
inline constexpr status status_wrong_interface = 0x5100040F;

// A handle to something the host owns and may move: the address of a word that holds its address.
template <typename T>
using host_handle = T* const*;

struct event_record {
    std::uint32_t words_0_to_1[2];
    union {
        std::int16_t index16;  // events 6 and 9: language index, menu item number
        std::uint32_t value32; // event 7: menu handle
    } value;
};
static_assert(offsetof(event_record, value) == 8);

using event_handler = status(ORDALIS_STDCALL*)(event_record*);

struct second_stage_block;
using stage_two_entry = status(ORDALIS_STDCALL*)(second_stage_block*);

struct activation_block {
    std::uint32_t unused_0_to_3[4];
    std::int32_t(ORDALIS_STDCALL* check_host_interface)(std::int32_t, std::int32_t, std::int32_t,
                                                        std::int32_t, std::int32_t);
    std::uint32_t unused_5;
    std::int32_t(ORDALIS_STDCALL* register_activation_callback)(stage_two_entry, std::int32_t,
                                                                std::int32_t, std::int32_t);
    std::uint32_t unused_7;
    std::int32_t(ORDALIS_STDCALL* set_activation_value)(std::int32_t);
};
static_assert(offsetof(activation_block, check_host_interface) == 16);
static_assert(offsetof(activation_block, register_activation_callback) == 24);
static_assert(offsetof(activation_block, set_activation_value) == 32);

using module_code = std::uint32_t;
using table_handle = std::uintptr_t; // written by the host: address of the word holding the table

struct second_stage_block {
    std::uint32_t words_0_to_1[2];
    std::int32_t(ORDALIS_STDCALL* register_event_handler)(std::int32_t event, event_handler,
                                                          std::int32_t, std::int32_t, std::int32_t);
    std::uint32_t word_3;
    std::int32_t(ORDALIS_STDCALL* request_callbacks)(module_code, table_handle*,
                                                     const std::int32_t* array, std::int32_t count);
    std::uint32_t words_5_to_10[6];
};
static_assert(sizeof(second_stage_block) == 44);
static_assert(offsetof(second_stage_block, register_event_handler) == 8);
static_assert(offsetof(second_stage_block, request_callbacks) == 16);

// The view record that get_document_view hands out. Only the bottom is ever written.
struct view_record {
    void* device_context; // HDC
    std::uint32_t unused_4_to_15[3];
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};
static_assert(offsetof(view_record, left) == 16);
static_assert(offsetof(view_record, bottom) == 22);

// The number format record: byte 0 the decimal separator, byte 1 the thousands separator.
struct number_format_record {
    char decimal_separator;
    char thousands_separator;
};
using number_format_handle = host_handle<number_format_record>;

} // namespace ordalis
