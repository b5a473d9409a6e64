# Cross toolchain: 32-bit Windows with MinGW-w64 GCC, posix thread model (the win32 model lacks
# std::thread and friends, which GoogleTest needs).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-target.cmake)

set(CMAKE_C_COMPILER ${ORDALIS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORDALIS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ORDALIS_MINGW_PREFIX}-windres)
