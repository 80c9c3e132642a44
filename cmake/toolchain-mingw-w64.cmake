# Cross-building Vorlindy for 64-bit Windows on Debian with MinGW-w64, and
# running what is built (tests included, through ctest) under Wine.
#
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake \
#     -DVORLINDY_WXMSW_PREFIX="$(scripts/lib/wxmsw.sh)"
#
# VORLINDY_WXMSW_PREFIX (a cache variable, or the environment variable of the
# same name) is a wxMSW install prefix; find_package(wxWidgets) then uses its
# bin/wx-config. Naming that wx-config in wxWidgets_CONFIG_EXECUTABLE instead
# does the same. Either way the prefix becomes one of the find roots:
# FindwxWidgets checks every -l library that wx-config names with
# find_library, which when cross-compiling searches below the roots only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix-thread variant: std::thread, std::mutex and std::condition_variable
# need it (the win32 variant of GCC 12 has none of them).
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers only from the MinGW-w64 tree (and wxMSW), programs
# (wx-config, code generators) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained .exe and .dll files: libgcc, libstdc++ and winpthread (the
# posix threads' runtime, otherwise libwinpthread-1.dll) linked in, so that
# they import only the DLLs that every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# ctest (and gtest_discover_tests) run the .exe files through Wine's 64-bit
# loader: /usr/lib/wine/wine64 on Debian 12 and 13, on the PATH elsewhere.
find_program(VORLINDY_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VORLINDY_WINE64 NAMES wine64 wine)
if(VORLINDY_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VORLINDY_WINE64}")
endif()

# The wxMSW prefix, also inside try_compile projects, which see only the
# variables listed here.
if(NOT VORLINDY_WXMSW_PREFIX AND DEFINED ENV{VORLINDY_WXMSW_PREFIX})
  set(VORLINDY_WXMSW_PREFIX "$ENV{VORLINDY_WXMSW_PREFIX}")
endif()
if(NOT VORLINDY_WXMSW_PREFIX AND wxWidgets_CONFIG_EXECUTABLE)
  # <prefix>/bin/wx-config
  get_filename_component(VORLINDY_WXMSW_PREFIX "${wxWidgets_CONFIG_EXECUTABLE}" DIRECTORY)
  get_filename_component(VORLINDY_WXMSW_PREFIX "${VORLINDY_WXMSW_PREFIX}" DIRECTORY)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORLINDY_WXMSW_PREFIX)
if(VORLINDY_WXMSW_PREFIX)
  set(VORLINDY_WXMSW_PREFIX "${VORLINDY_WXMSW_PREFIX}" CACHE PATH "wxWidgets for Windows: its install prefix")
  # When cross-compiling, FindwxWidgets looks for wx-config, and checks the
  # libraries that it names, only below the find roots.
  list(APPEND CMAKE_FIND_ROOT_PATH "${VORLINDY_WXMSW_PREFIX}")
  if(NOT wxWidgets_CONFIG_EXECUTABLE)
    set(wxWidgets_CONFIG_EXECUTABLE "${VORLINDY_WXMSW_PREFIX}/bin/wx-config"
        CACHE FILEPATH "wx-config of the wxMSW build")
  endif()
endif()
