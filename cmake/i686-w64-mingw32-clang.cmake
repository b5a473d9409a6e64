# Cross toolchain: 32-bit Windows with Clang and LLD over the same MinGW-w64 headers, import
# libraries, resource compiler and GCC runtime (libstdc++, libgcc, winpthread) as the GCC build,
# so that the two builds differ in the compiler and the linker. Ordalis.xnt itself is linked by
# GNU ld (see CMakeLists.txt).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-target.cmake)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${ORDALIS_MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${ORDALIS_MINGW_PREFIX})
# GNU ld merges the resources of GNU windres objects only; LLD takes either kind.
set(CMAKE_RC_COMPILER ${ORDALIS_MINGW_PREFIX}-windres)

# Debian names GCC's folder "12-posix", a name that Clang's MinGW driver does not take for a GCC
# version, so the C++ headers and GCC's libraries are named here. The posix thread model is the
# one the GCC build uses.
file(GLOB gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${ORDALIS_MINGW_PREFIX}/*-posix)
list(SORT gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET gcc_dirs 0 gcc_dir)
set(ORDALIS_MINGW_GCC_DIR ${gcc_dir} CACHE PATH "MinGW-w64 GCC's folder of C++ headers and runtime")
unset(gcc_dirs)
unset(gcc_dir)

set(CMAKE_SYSROOT ${ORDALIS_MINGW_SYSROOT})
set(cxx_headers ${ORDALIS_MINGW_GCC_DIR}/include/c++)
string(CONCAT CMAKE_CXX_FLAGS_INIT "-stdlib++-isystem ${cxx_headers} "
       "-stdlib++-isystem ${cxx_headers}/${ORDALIS_MINGW_PREFIX} "
       "-stdlib++-isystem ${cxx_headers}/backward")
unset(cxx_headers)
# libstdc++ of the posix thread model needs winpthread, which GCC's driver adds by itself.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -L${ORDALIS_MINGW_GCC_DIR} -pthread")
endforeach()
