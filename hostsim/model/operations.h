// The host operations the simulator implements, by callback ID. Each group of operations lives in
// its own file and lists its entries in a table, which all_operations() gathers: a new group is
// a name in operation_group and its file's group_operations<>.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "call_log.h"
#include "host_abi.h"
#include "op_timing.h"

namespace sim {

template <typename F>
word address_of(F* function) {
    return reinterpret_cast<word>(function);
}

struct operation {
    std::int32_t id;
    const char* name;
    word address;
    word timed_address;    // the same operation between two clock readings (op_timing.h)
    timing_target* timing; // where that entry puts what it measures
};

// A table's entry for the host operation `function`, named as the function is.
#define SIM_OPERATION(id, function)                                                                \
    ::sim::operation {                                                                             \
        id, #function, ::sim::address_of(function),                                                \
            ::sim::address_of(&::sim::timed_operation<function>::entry),                           \
            &::sim::timed_operation<function>::target                                              \
    }

struct world;
// What the host holds, for operations to act on.
world& the_world();

// Adds a call to the host's record and returns `result`, for operations to end with. An argument
// or result that is an address is given as address_value(pointer).
std::int64_t record(const char* name, std::initializer_list<call_value> args, call_value result = 0,
                    std::string text = {});

enum class operation_group {
    fixed_points, // fixed_points.cpp
    text,         // text_operations.cpp
    code,         // code_operations.cpp
    view,         // view_operations.cpp
    memory,       // memory_operations.cpp
    menu,         // menu_operations.cpp
    count
};

// A group's table, defined in the group's file.
template <operation_group group>
std::span<const operation> group_operations();

// Every implemented operation; an ID missing here gets a trap entry in the tables.
const std::vector<operation>& all_operations();

} // namespace sim
