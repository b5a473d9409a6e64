// The module's own strings (captions, skip names), loaded from its resources into 256-byte
// buffers: at most 255 characters and the terminating zero.
#pragma once

#include <cstdint>

namespace ordalis {

// The menu caption for language index L is string 20001 + 10 x L, the index taken with its sign;
// the skip names are strings 30001, 30002 and on.
inline constexpr std::int32_t first_caption_string = 20001;
inline constexpr std::int32_t first_skip_name_string = 30001;

constexpr std::int32_t caption_string(std::int16_t language) {
    return first_caption_string + 10 * std::int32_t{language};
}

struct string_buffer {
    char text[256] = {};
};

// Loads string `id` and returns its length. The buffer is emptied first, so that a missing
// string reads as empty whatever LoadStringA leaves in it. String numbers are 16-bit, and
// LoadStringA keeps only the low 16 bits of the number it is given, so a computed number outside
// 1 to 65535 would read another string (a negative language index its caption, say): such a
// number names no string, and reads as missing without a load.
int load_module_string(std::int32_t id, string_buffer& buffer);

// The DLL's instance handle (an HINSTANCE), which every string load reads. DllMain hands it over
// when the process attaches the DLL.
void set_module_instance(void* instance);
void* module_instance();

} // namespace ordalis
