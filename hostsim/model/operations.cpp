#include "operations.h"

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

} // namespace sim
