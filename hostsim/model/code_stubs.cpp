/*
 * Hands out executable memory from 4096-byte pages and writes 12-byte stubs into it.
 */
#include "code_stubs.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace sim {

unsigned char* allocate_stub(std::size_t size) {
    static unsigned char* page = nullptr;
    // Starting at a full page makes the first request allocate one.
    static std::size_t used = 4096;
    // A stub never spans two pages, so `size` must not exceed 4096. At 12 bytes each, 341 stubs
    // fill 4092 bytes and the next opens a new page.
    if (used + size > 4096) {
        page = static_cast<unsigned char*>(
            VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
        if (!page) {
            std::fprintf(stderr, "host simulator: no executable memory for its entries\n");
            ExitProcess(71);
        }
        used = 0;
    }
    unsigned char* stub = page + used;
    used += size;
    return stub;
}

word write_stub(unsigned char first_opcode, word value, unsigned char load_opcode, word target,
                unsigned char branch_modrm) {
    unsigned char* code = allocate_stub(12);
    code[0] = first_opcode;
    std::memcpy(code + 1, &value, 4);
    code[5] = load_opcode;
    std::memcpy(code + 6, &target, 4);
    code[10] = 0xFF;
    code[11] = branch_modrm;
    return reinterpret_cast<word>(code);
}

} // namespace sim
