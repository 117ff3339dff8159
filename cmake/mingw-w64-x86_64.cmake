# Cross-builds 64-bit Windows programs with Debian's mingw-w64 (the posix thread model, so that
# std::thread and std::mutex work): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VRH_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VRH_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VRH_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VRH_MINGW_TRIPLET}-windres)

# Libraries and headers come from the mingw-w64 tree only, programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VRH_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run on a plain Windows: the compiler's runtime and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run through Wine on the build machine.
find_program(VRH_WINE wine)
if(VRH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VRH_WINE})
endif()
