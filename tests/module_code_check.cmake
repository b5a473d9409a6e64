# The built module's instructions, disassembled: plain i686 code, so none may name an MMX or SSE
# register (%mm, %xmm, %ymm, %zmm) or be one of the fences, flushes and non-temporal stores that
# came with SSE and SSE2 and name none.
#   cmake -DOBJDUMP=... -DMODULE=... -P module_code_check.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${MODULE}
                RESULT_VARIABLE status OUTPUT_VARIABLE code ERROR_VARIABLE error)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "module code: ${OBJDUMP} -d ${MODULE} failed (${status}): ${error}")
endif()
# Lines of code look like "6e241000:<TAB>mnemonic operands".
string(REGEX MATCHALL "\n *[0-9a-f]+:\t[a-z]" instructions "${code}")
list(LENGTH instructions count)
if(count LESS 1000)
    message(FATAL_ERROR "module code: only ${count} instructions in ${MODULE}; not disassembled?")
endif()
string(REGEX MATCHALL
       "\n *[0-9a-f]+:\t([^\n]*%[xyz]?mm[0-9]|(mfence|lfence|sfence|clflush|movnti|maskmovq|prefetch[a-z0-9]*)[ \n])[^\n]*"
       found "${code}")
list(LENGTH found bad)
if(bad GREATER 0)
    list(SUBLIST found 0 10 shown)
    string(REPLACE ";" "" shown "${shown}")
    message(FATAL_ERROR
            "module code: ${bad} of ${count} instructions of ${MODULE} are not plain i686, "
            "among them:${shown}")
endif()
message(STATUS "module code: ${count} instructions, all plain i686")
