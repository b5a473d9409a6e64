// Character codes by name: the host turns a name into the 16-bit code its characters carry.
#include "operations.h"
#include "world.h"

namespace sim {

namespace {

word HOST_API get_code_context(std::int32_t* context) {
    *context = the_world().code_context;
    return static_cast<word>(record("get_code_context", {the_world().code_context}));
}

// Answers a byte: 1 when the name has a code, written into *entry; 0 leaves *entry alone.
word HOST_API lookup_code(char16_t* entry, const char* name, std::int32_t one,
                          std::int32_t context) {
    if (one != 1 || context != the_world().code_context)
        the_world().fault("lookup_code: expects 1 and the code context, got " +
                          std::to_string(one) + " and " + std::to_string(context));
    const auto found = the_world().code_names.find(name);
    const bool known = found != the_world().code_names.end();
    if (known)
        *entry = found->second;
    record("lookup_code", {one, context}, known, name);
    return known ? 0x7E7E7E01u : 0x7E7E7E00u; // only the low byte is the answer
}

const operation table[] = {
    SIM_OPERATION(771, get_code_context),
    SIM_OPERATION(775, lookup_code),
};

} // namespace

template <>
std::span<const operation> group_operations<operation_group::code>() {
    return table;
}

} // namespace sim
