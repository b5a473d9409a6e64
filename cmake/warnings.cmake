# Compiler settings shared by the module, the simulator and the tests (MinGW-w64 GCC or Clang).

function(ordalis_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
    # GCC 12 reports std::string concatenation at -O3 as overlapping memcpy (its bug 105651).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
endfunction()

# The module and its test programs carry their runtimes inside: under the host (or Wine) only the
# Windows system DLLs are there to be imported.
function(ordalis_static_runtime target)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
        target_link_options(${target} PRIVATE -static)
    endif()
endfunction()

function(ordalis_hardened_dll target)
    target_link_options(${target} PRIVATE -Wl,--dynamicbase -Wl,--nxcompat)
endfunction()

# The module throws nothing and no exception may reach the host: its code is built without
# exception support, so that a throw or a try does not compile and no clean-up code is generated
# for exceptions that cannot happen.
function(ordalis_no_exceptions target)
    target_compile_options(${target} PRIVATE -fno-exceptions)
endfunction()
