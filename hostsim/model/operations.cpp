#include "operations.h"

#include <utility>

namespace sim {

namespace {

template <std::size_t... group>
std::vector<operation> gather(std::index_sequence<group...>) {
    std::vector<operation> out;
    for (const std::span<const operation> table :
         {group_operations<static_cast<operation_group>(group)>()...})
        out.insert(out.end(), table.begin(), table.end());
    return out;
}

} // namespace

const std::vector<operation>& all_operations() {
    static const std::vector<operation> all =
        gather(std::make_index_sequence<static_cast<std::size_t>(operation_group::count)>());
    return all;
}

} // namespace sim
