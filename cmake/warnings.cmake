# Compiler settings shared by the module, the simulator and the tests.

function(ordalis_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX /permissive-)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
        # GCC 12 reports std::string concatenation at -O3 as overlapping memcpy (its bug 105651).
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-restrict)
        endif()
    endif()
endfunction()

# The module and its test programs carry their runtimes inside: under the host (or Wine) only the
# Windows system DLLs are there to be imported.
function(ordalis_static_runtime target)
    if(MSVC)
        set_property(TARGET ${target} PROPERTY MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    else()
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "STATIC_LIBRARY")
            target_link_options(${target} PRIVATE -static)
        endif()
    endif()
endfunction()

function(ordalis_hardened_dll target)
    if(MSVC)
        target_link_options(${target} PRIVATE /DYNAMICBASE /NXCOMPAT)
    else()
        target_link_options(${target} PRIVATE -Wl,--dynamicbase -Wl,--nxcompat)
    endif()
endfunction()

# The module throws nothing and no exception may reach the host: its code is built without
# exception support, so that a throw or a try does not compile and no clean-up code is generated
# for exceptions that cannot happen. Under Visual Studio, which builds the module alone (the
# simulator and the tests need GCC or Clang), CMake's default /EHsc is taken out of the flags and
# the C++ library is told that there are no exceptions.
if(MSVC)
    string(REPLACE "/EHsc" "" CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")
endif()
function(ordalis_no_exceptions target)
    if(MSVC)
        target_compile_definitions(${target} PRIVATE _HAS_EXCEPTIONS=0)
    else()
        target_compile_options(${target} PRIVATE -fno-exceptions)
    endif()
endfunction()
