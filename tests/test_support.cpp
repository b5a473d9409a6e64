#include "test_support.h"

#include <windows.h>

namespace test {

std::string beside_program(const std::string& name) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1) + name;
}

void load_product(sim::host& host) {
    const std::string error = host.load(beside_program("Ordalis.xnt"));
    ASSERT_EQ(error, "");
}

} // namespace test
