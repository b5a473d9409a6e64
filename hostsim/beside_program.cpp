/*
 * Builds a path in the running program's own folder, whatever the current directory is.
 */
#include "beside_program.h"

#include <windows.h>

namespace sim {

std::string beside_program(const std::string& name) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string program(path, n);
    // With no separator, npos + 1 wraps to 0 and name stands alone.
    return program.substr(0, program.find_last_of("\\/") + 1) + name;
}

} // namespace sim
