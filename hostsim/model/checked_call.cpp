#include "checked_call.h"

#include <windows.h>

#include <cstdio>

// word sim_call_stdcall1(module_entry entry, void* argument, int32_t* stack_error), cdecl.
// esi holds the stack pointer from before the argument is pushed; a callee-cleans entry returns
// with esp back at that value. esi is callee-saved, so the callee preserves it.
asm(R"(
    .text
    .globl _sim_call_stdcall1
_sim_call_stdcall1:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl 8(%ebp), %eax
    movl 12(%ebp), %ecx
    movl %esp, %esi
    pushl %ecx
    call *%eax
    movl %esi, %ecx
    subl %esp, %ecx
    movl %esi, %esp
    movl 16(%ebp), %edx
    movl %ecx, (%edx)
    popl %ebx
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

extern "C" sim::word __cdecl sim_call_stdcall1(sim::module_entry entry, void* argument,
                                               std::int32_t* stack_error);

namespace sim {

checked_result call_module_entry(module_entry entry, void* argument) {
    checked_result r{};
    r.value = sim_call_stdcall1(entry, argument, &r.stack_error);
    return r;
}

word call_module_entry_checked(module_entry entry, void* argument, const std::string& what) {
    const checked_result r = call_module_entry(entry, argument);
    if (r.stack_error != 0) {
        std::fprintf(stderr,
                     "host simulator: %s broke the calling convention: the stack pointer after "
                     "the call is off by %ld bytes (it must remove its 4-byte argument itself)\n",
                     what.c_str(), static_cast<long>(r.stack_error));
        std::fflush(stderr);
        ExitProcess(72);
    }
    return r.value;
}

} // namespace sim
