// Executable memory for the small pieces of machine code the host writes at run time (the trap
// entries): one arena, a page at a time, never freed while the process runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_abi.h"

namespace sim {

// `size` bytes of executable memory for one stub.
unsigned char* allocate_stub(std::size_t size);

// Writes the 12-byte stub "mov eax/push imm32 <value>; mov reg, <target>; call/jmp reg" as the
// opcode bytes given: first_opcode takes `value`, the next two bytes are the register load and
// the call or jump through it.
word write_stub(unsigned char first_opcode, word value, unsigned char load_opcode, word target,
                unsigned char branch_modrm);

} // namespace sim
