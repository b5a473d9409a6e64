// Operations that an extension calls at fixed points with fixed arguments and whose results it
// does not use. The simulator records them and answers 0; it follows the edit bracket that
// xcr_op1(-1) opens and xcr_op1(0) closes, which a menu choice must leave closed. Where Ordalis
// calls each is said once, beside the module's own declarations in host/host_services.h.
#include "operations.h"
#include "world.h"

namespace sim {

namespace {

word HOST_API xgc_op1() {
    return static_cast<word>(record("xgc_op1", {}));
}
word HOST_API xcr_op1(std::int32_t a) {
    world& w = the_world();
    if (a != edit_bracket_open && a != edit_bracket_close)
        w.fault("xcr_op1(" + std::to_string(a) + "): the edit bracket takes -1 or 0");
    else if ((a == edit_bracket_open) == w.edit_bracket_open)
        w.fault(a == edit_bracket_open ? "xcr_op1(-1): the edit bracket is open already"
                                       : "xcr_op1(0): no edit bracket is open");
    else
        w.edit_bracket_open = a == edit_bracket_open;
    return static_cast<word>(record("xcr_op1", {a}));
}
word HOST_API xud_op3(std::int32_t a) {
    return static_cast<word>(record("xud_op3", {a}));
}
word HOST_API xmn_op11(std::int32_t a) {
    return static_cast<word>(record("xmn_op11", {a}));
}

const operation table[] = {
    SIM_OPERATION(814, xgc_op1),
    SIM_OPERATION(427, xcr_op1),
    SIM_OPERATION(2024, xud_op3),
    SIM_OPERATION(1043, xmn_op11),
};

} // namespace

template <>
std::span<const operation> group_operations<operation_group::fixed_points>() {
    return table;
}

} // namespace sim
