#include "traps.h"

#include "code_stubs.h"

#include <windows.h>

#include <cstdio>
#include <deque>

namespace sim {

namespace {

std::deque<std::string>& trap_messages() {
    static std::deque<std::string> messages;
    return messages;
}

extern "C" void __cdecl sim_trap_fired(unsigned index) {
    const std::string message = "host simulator: the module called " + trap_messages()[index];
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    ExitProcess(70);
}

} // namespace

word make_trap(std::string what) {
    const auto index = static_cast<word>(trap_messages().size());
    trap_messages().push_back(std::move(what));
    // push index; mov eax, sim_trap_fired; call eax
    return write_stub(0x68, index, 0xB8, reinterpret_cast<word>(&sim_trap_fired), 0xD0);
}

} // namespace sim
