/*
 * Holds the name in a function-local static that starts as the default, and puts it before each
 * message.
 */
#include "program_name.h"

namespace sim {

namespace {
std::string& name_of_program() {
    static std::string name = default_program_name;
    return name;
}
} // namespace

void set_program_name(const std::string& name) {
    // An empty name restores the default.
    name_of_program() = name.empty() ? default_program_name : name;
}

const std::string& program_name() {
    return name_of_program();
}

std::string program_message(const std::string& message) {
    return program_name() + ": " + message + "\n";
}

} // namespace sim
