# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix-threads compilers, so
# std::thread and std::mutex work as on Linux), into build-windows/ (scripts/test-windows.sh).
#
#   KEYLOOM_THIRD_PARTY_PREFIXES  the install prefixes of the Windows builds of SQLite, pugixml,
#                                 KissFFT and GoogleTest (scripts/windows-third-party.sh)
#
# The program and its tests are linked with -static: the .exe files need no mingw DLLs beside
# them, on Windows or under Wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KEYLOOM_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KEYLOOM_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEYLOOM_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KEYLOOM_MINGW_TRIPLET}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Libraries, headers and CMake packages come only from the mingw sysroot and the third-party
# prefixes, never from the build machine's own /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${KEYLOOM_MINGW_TRIPLET} ${KEYLOOM_THIRD_PARTY_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config likewise: PKG_CONFIG_LIBDIR replaces its default search path, so a module the
# prefixes lack is missing rather than taken from the build machine. The compiler checks
# read this file again in the same process: they get the prefixes too, or they would leave
# the environment without them.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KEYLOOM_THIRD_PARTY_PREFIXES)
set(_keyloom_pkgconfig_dirs /usr/${KEYLOOM_MINGW_TRIPLET}/lib/pkgconfig)
foreach(prefix IN LISTS KEYLOOM_THIRD_PARTY_PREFIXES)
  list(APPEND _keyloom_pkgconfig_dirs ${prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" _keyloom_pkgconfig_dirs "${_keyloom_pkgconfig_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_keyloom_pkgconfig_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# ctest runs the test programs under Wine. Debian keeps the 64-bit loader off PATH.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND EXISTS /usr/lib/wine/wine64)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
endif()
