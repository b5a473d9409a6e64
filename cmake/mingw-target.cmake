# What both cross toolchains share: the 32-bit Windows target, MinGW-w64's headers and libraries
# as the only place to find target files, and Wine to run the programs built (scripts/wine-run,
# with a Wine prefix of its own inside the build folder).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ORDALIS_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Target triplet of the MinGW-w64 tools")
set(ORDALIS_MINGW_SYSROOT /usr/${ORDALIS_MINGW_PREFIX} CACHE PATH
    "MinGW-w64's headers and libraries for the target")

set(CMAKE_FIND_ROOT_PATH ${ORDALIS_MINGW_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run")
