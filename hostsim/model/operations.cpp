/*
 * Joins the tables of the six operation groups into one list, built at the first call, and ties
 * operations to the running host: the world they act on and the log they write to both come from
 * host::current().
 */
#include "operations.h"

#include "simulator.h"

namespace sim {

const std::vector<operation>& all_operations() {
    static const std::vector<operation> all = [] {
        std::vector<operation> out;
        for (auto group : {fixed_point_operations(), text_operations(), code_operations(),
                           view_operations(), memory_operations(), menu_operations()})
            out.insert(out.end(), group.begin(), group.end());
        return out;
    }();
    return all;
}

world& the_world() {
    return host::current().world;
}

std::int64_t record(const char* name, std::initializer_list<std::int64_t> args, std::int64_t result,
                    std::string text) {
    host::current().log.add(name, args, result, std::move(text));
    return result;
}

} // namespace sim
