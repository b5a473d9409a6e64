// The host operations the simulator implements, by callback ID. Each group of operations lives in
// its own file and lists its entries in a table; operations.cpp gathers the tables.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host_abi.h"

namespace sim {

struct operation {
    std::int32_t id;
    const char* name;
    word address;
};

template <typename F>
word address_of(F* function) {
    return reinterpret_cast<word>(function);
}

std::span<const operation> fixed_point_operations();

// Every implemented operation; an ID missing here gets a trap entry in the tables.
const std::vector<operation>& all_operations();

} // namespace sim
