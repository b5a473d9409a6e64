/*
 * Puts an error code passed by value into words, without reading errno itself.
 */
#include "system_error.h"

#include <cstring>

namespace front {

std::string cannot(const char* verb, const std::string& name, int code) {
    return std::string("cannot ") + verb + " " + name + ": " + std::strerror(code);
}

} // namespace front
