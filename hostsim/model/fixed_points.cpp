// Operations that an extension calls at fixed points with fixed arguments and whose results it
// does not use. The simulator records them and answers 0. Where Ordalis calls each is said once,
// beside the module's own declarations in host/host_services.h.
#include "operations.h"

namespace sim {

namespace {

word HOST_API xgc_op1() {
    return static_cast<word>(record("xgc_op1", {}));
}
word HOST_API xcr_op1(std::int32_t a) {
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

std::span<const operation> fixed_point_operations() {
    return table;
}

} // namespace sim
