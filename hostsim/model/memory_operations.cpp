// The host's memory and its number format record.
#include "operations.h"
#include "world.h"

namespace sim {

namespace {

void* HOST_API allocate_block(std::int32_t size) {
    void* p = the_world().memory.allocate(size, "allocate_block");
    record("allocate_block", {size}, address_value(p));
    return p;
}

void* HOST_API allocate_buffer(std::int32_t size) {
    void* p = the_world().memory.allocate(size, "allocate_buffer");
    record("allocate_buffer", {size}, address_value(p));
    return p;
}

word HOST_API free_block(void* block) {
    record("free_block", {address_value(block)});
    // The call is already in the record when a refused release raises its fault. An empty string
    // from release() means success.
    if (std::string problem = the_world().memory.release(block); !problem.empty())
        the_world().fault(problem);
    return 0;
}

// The handle of the number format record is the address of a word that holds its address.
const void* HOST_API get_number_format(std::int32_t a) {
    number_format_state& f = the_world().number_format;
    // With no record set the module gets a null handle, and nothing is counted as handed out.
    const void* handle = f.record ? &f.handle_word : nullptr;
    if (f.record) {
        // Each call yields the same handle, the address of handle_word, so outstanding handles can
        // only be told apart by number: handed_out against released.
        f.handle_word = &*f.record;
        ++f.handed_out;
    }
    record("get_number_format", {a}, address_value(handle));
    return handle;
}

word HOST_API release_number_format(const void* handle) {
    number_format_state& f = the_world().number_format;
    record("release_number_format", {address_value(handle)});
    // After two gets, two releases pass and a third faults, because released (2) has reached
    // handed_out (2). A null or foreign pointer faults without being counted.
    if (handle != &f.handle_word || f.released >= f.handed_out)
        the_world().fault("release_number_format: not a number format handle that is out");
    else
        ++f.released;
    return 0;
}

const operation table[] = {
    SIM_OPERATION(2569, allocate_block),
    SIM_OPERATION(2570, allocate_buffer),
    SIM_OPERATION(2555, free_block),
    SIM_OPERATION(2792, get_number_format),
    SIM_OPERATION(2748, release_number_format),
};

} // namespace

template <>
std::span<const operation> group_operations<operation_group::memory>() {
    return table;
}

} // namespace sim
