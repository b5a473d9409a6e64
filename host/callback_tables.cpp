/*
 * Holds the handles that host calls go through and builds the requests that fill them. The host's
 * block must be in second_stage_copy before the first request, whose function pointer is null
 * until then.
 */
#include "host/callback_tables.h"

namespace ordalis {

table_handle table_handles[module_count];
second_stage_block second_stage_copy;

void reset_callback_tables() {
    for (table_handle& handle : table_handles)
        handle = table_handle{};
    second_stage_copy = second_stage_block{};
}

status load_module_callbacks(std::size_t m, table_handle* handle) {
    const module_request& request = module_requests[m];
    std::int32_t array[largest_request];
    array[0] = request_header;
    const std::int32_t* ids = &requested_ids.ids[requested_ids.first[m]];
    // The count includes the header: a count of 4 sends it and ids[0] to ids[2].
    for (std::int32_t k = 1; k < request.count; ++k)
        array[k] = ids[k - 1];
    return second_stage_copy.request_callbacks(make_module_code(request.letters), handle, array,
                                               request.count);
}

} // namespace ordalis
