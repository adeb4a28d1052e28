# Cross-builds for Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-compilers.cmake)

# Static: the programs (the ucc stand-in too) start without the MinGW runtime
# DLLs on the search path, as the tool starts its child with no PATH given.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The programs run here under Wine (Debian: wine64), which CTest uses to run the suites.
find_program(TROVASK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TROVASK_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TROVASK_WINE})
endif()
