// The module's own strings (captions, skip names), loaded from its resources into 256-byte
// buffers: at most 255 characters and the terminating zero.
#pragma once

namespace ordalis {

struct string_buffer {
    char text[256] = {};
};

// Loads string `id` and returns its length. The buffer is emptied first, so that a missing
// string reads as empty whatever LoadStringA leaves in it.
int load_module_string(unsigned id, string_buffer& buffer);

} // namespace ordalis
