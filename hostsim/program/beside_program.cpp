/*
 * Swaps the file name in the running executable's path for the given one, whatever the current
 * folder is.
 */
#include "beside_program.h"

#include <windows.h>

#include "model/unicode.h"

namespace sim {

std::string beside_program(const std::string& name) {
    wchar_t path[32768];
    const DWORD n = GetModuleFileNameW(nullptr, path, 32768);
    const std::string program = to_utf8(std::wstring_view(path, n));
    return program.substr(0, program.find_last_of("\\/") + 1) + name;
}

} // namespace sim
