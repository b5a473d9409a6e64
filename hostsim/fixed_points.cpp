// Operations that an extension calls at fixed points with fixed arguments and whose results it
// does not use. The simulator records them and answers 0.
#include "operations.h"
#include "simulator.h"

namespace sim {

namespace {

void note(const char* name, std::initializer_list<std::int64_t> args) {
    host::current().log.add(name, args, 0);
}

word HOST_API xgc_op1() {
    note("xgc_op1", {});
    return 0;
}
word HOST_API xcr_op1(std::int32_t a) {
    note("xcr_op1", {a});
    return 0;
}
word HOST_API xud_op3(std::int32_t a) {
    note("xud_op3", {a});
    return 0;
}
word HOST_API xmn_op11(std::int32_t a) {
    note("xmn_op11", {a});
    return 0;
}
word HOST_API xtx_op4(std::int32_t a) {
    note("xtx_op4", {a});
    return 0;
}

const operation table[] = {
    {814, "xgc_op1", address_of(xgc_op1)},  {427, "xcr_op1", address_of(xcr_op1)},
    {2024, "xud_op3", address_of(xud_op3)}, {1043, "xmn_op11", address_of(xmn_op11)},
    {1936, "xtx_op4", address_of(xtx_op4)},
};

} // namespace

std::span<const operation> fixed_point_operations() {
    return table;
}

} // namespace sim
