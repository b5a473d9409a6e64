// The module's 96 table handles, the requests that fill them, and the one way of calling a host
// operation: by module and slot, through the handle, read afresh for every call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/callback_requests.h"
#include "host/host_types.h"

namespace ordalis {

// One per module, in request order; zero until the host fills it.
extern table_handle table_handles[module_count];

// The module's copy of the host's second-stage block, taken at activation; every table request
// goes through it.
extern second_stage_block second_stage_copy;

// For tests that run the module in process more than once: puts this state back as the DLL
// has it when loaded.
void reset_callback_tables();

// Asks the host for module m's table. Builds the request array on the stack for this one call and
// returns the host's answer unchanged (0 = success).
status load_module_callbacks(std::size_t m, table_handle* handle);

// An operation of a host module, called through slot `slot` of that module's table. The signature
// carries the calling convention: every host operation removes its own arguments.
template <typename Signature>
struct host_operation;

template <typename R, typename... Args>
struct host_operation<R ORDALIS_STDCALL(Args...)> {
    std::size_t module;
    std::int32_t slot;

    // The host may move a table between two calls, updating the word its handle points to; so the
    // handle, the table and the entry are read anew, immediately before every call.
    R operator()(Args... args) const {
        using entry_type = R(ORDALIS_STDCALL*)(Args...);
        const table_handle handle =
            *static_cast<volatile const table_handle*>(&table_handles[module]);
        const auto table = *reinterpret_cast<volatile const std::uintptr_t*>(handle);
        const auto entry = reinterpret_cast<volatile const std::uintptr_t*>(table)[slot];
        return reinterpret_cast<entry_type>(entry)(args...);
    }
};

void slot_does_not_hold_that_callback_id();

// Names slot `slot` of module `letters` and checks at compile time that the host's table holds
// callback ID `id` there.
template <typename Signature>
consteval host_operation<Signature> host_slot(std::string_view letters, std::int32_t slot,
                                              std::int32_t id) {
    const std::size_t m = module_index(letters);
    if (m == module_count || slot < 1 || slot >= module_requests[m].count ||
        callback_id_at(m, slot) != id)
        slot_does_not_hold_that_callback_id(); // not constexpr: stops the compilation
    return {m, slot};
}

} // namespace ordalis
