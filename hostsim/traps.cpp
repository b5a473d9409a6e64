/*
 * Writes small x86 stubs at run time; each passes its own index to one shared function, which
 * prints the message stored under that index and ends the process. Messages are only ever appended
 * and stubs are not freed, so an index stays valid for the whole run.
 */
#include "traps.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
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

// Each trap is 12 bytes of code: push index; mov eax, sim_trap_fired; call eax.
constexpr std::size_t trap_size = 12;
// 4096 / 12 gives 341 stubs, with 4 bytes left over at the end of the page.
constexpr std::size_t page_traps = 4096 / trap_size;

unsigned char* next_trap_code() {
    static unsigned char* page = nullptr;
    // Starting at the full count makes the first call allocate a page.
    static std::size_t used = page_traps;
    if (used == page_traps) {
        page = static_cast<unsigned char*>(
            VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
        if (!page) {
            std::fprintf(stderr, "host simulator: no memory for trap entries\n");
            ExitProcess(71);
        }
        used = 0;
    }
    return page + trap_size * used++;
}

} // namespace

word make_trap(std::string what) {
    const auto index = static_cast<word>(trap_messages().size());
    trap_messages().push_back(std::move(what));
    unsigned char* code = next_trap_code();
    // An absolute target called through eax works wherever the stub lies, with no relative offset
    // to compute.
    const auto target = reinterpret_cast<word>(&sim_trap_fired);
    code[0] = 0x68; // push imm32
    std::memcpy(code + 1, &index, 4);
    code[5] = 0xB8; // mov eax, imm32
    std::memcpy(code + 6, &target, 4);
    code[10] = 0xFF; // call eax
    code[11] = 0xD0;
    return reinterpret_cast<word>(code);
}

} // namespace sim
