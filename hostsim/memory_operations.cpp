// The host's memory and its number format record.
#include "operations.h"
#include "simulator.h"

namespace sim {

namespace {

world& w() {
    return host::current().world;
}

std::int64_t addr(const void* p) {
    return static_cast<std::int64_t>(reinterpret_cast<word>(p));
}

void* HOST_API allocate_block(std::int32_t size) {
    void* p = w().memory.allocate(size, "allocate_block");
    record("allocate_block", {size}, addr(p));
    return p;
}

void* HOST_API allocate_buffer(std::int32_t size) {
    // Shares one allocator with allocate_block, so request numbers run across both and free_block
    // takes blocks of either; the name passed here is what its messages show.
    void* p = w().memory.allocate(size, "allocate_buffer");
    record("allocate_buffer", {size}, addr(p));
    return p;
}

word HOST_API free_block(void* block) {
    // Recorded before the release, so that a bad free is in the log as well.
    record("free_block", {addr(block)});
    if (std::string problem = w().memory.release(block); !problem.empty())
        w().fault(problem);
    return 0;
}

// The handle of the number format record is the address of a word that holds its address.
const void* HOST_API get_number_format(std::int32_t a) {
    number_format_state& f = w().number_format;
    // Null when there is no record; such an answer is not counted as handed out, so no release is
    // due for it.
    const void* handle = f.record ? &f.handle_word : nullptr;
    if (f.record) {
        // Set again on every call, so that the word points to where the record is now.
        f.handle_word = &*f.record;
        ++f.handed_out;
    }
    record("get_number_format", {a}, addr(handle));
    return handle;
}

word HOST_API release_number_format(const void* handle) {
    number_format_state& f = w().number_format;
    record("release_number_format", {addr(handle)});
    // Every caller gets the same address, so only the counts can show a release too many: after
    // two gets, two releases pass and a third faults. A faulted release leaves the count as it
    // was.
    if (handle != &f.handle_word || f.released >= f.handed_out)
        w().fault("release_number_format: not a number format handle that is out");
    else
        ++f.released;
    return 0;
}

const operation table[] = {
    {2569, "allocate_block", address_of(allocate_block)},
    {2570, "allocate_buffer", address_of(allocate_buffer)},
    {2555, "free_block", address_of(free_block)},
    {2792, "get_number_format", address_of(get_number_format)},
    {2748, "release_number_format", address_of(release_number_format)},
};

} // namespace

std::span<const operation> memory_operations() {
    return table;
}

} // namespace sim
