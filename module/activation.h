// The host's two-stage start-up protocol.
#pragma once

#include <cstdint>

#include "host/host_types.h"

namespace ordalis {

inline constexpr std::int32_t interface_tag = 0x41444E41;
inline constexpr std::int32_t interface_major = 11;
inline constexpr std::int32_t interface_version = 0x402E0010;
inline constexpr std::int32_t interface_minor = 165;
inline constexpr std::int32_t interface_stage_two_version = 0x402E0000;
inline constexpr std::int32_t activation_value = 200;

// The constant arguments that follow every registration with the host.
inline constexpr std::int32_t registration_kind = 5;
inline constexpr std::int32_t registration_value = 200;
inline constexpr std::int32_t registration_flags = 0;

status ORDALIS_STDCALL activate_stage_two(second_stage_block* block);
status ORDALIS_STDCALL init_callback_access(second_stage_block* block, std::int32_t a,
                                            std::int32_t b, std::int32_t c);

} // namespace ordalis

// The module's only export, under its decorated name _xtactivate_cb@4.
extern "C" ordalis::status ORDALIS_STDCALL xtactivate_cb(ordalis::activation_block* block);
