# GoogleTest for the tests, under the target names that find_package(GTest)
# gives: GTest::gtest, GTest::gtest_main, GTest::gmock, GTest::gmock_main.
#
#   include(GTestCross)     # in place of find_package(GTest REQUIRED)
#
# On the build machine's own system these come from the installed package.
# When cross-compiling (for Windows with MinGW-w64) no installed library fits,
# so GoogleTest is compiled here from its sources (Debian's googletest
# package: /usr/src/googletest, or VORLINDY_GTEST_SOURCE_DIR), as static
# libraries linked into each test.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  return()
endif()

set(VORLINDY_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, for cross builds")

# A function, so that GoogleTest's options stay out of the including scope.
function(vorlindy_add_gtest_from_source)
  if(TARGET GTest::gtest)
    return()
  endif()
  if(NOT EXISTS "${VORLINDY_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${VORLINDY_GTEST_SOURCE_DIR} (Debian: apt-get install googletest)")
  endif()
  set(BUILD_SHARED_LIBS OFF)
  set(BUILD_GMOCK ON)
  set(INSTALL_GTEST OFF)
  set(gtest_build_tests OFF)
  set(gtest_build_samples OFF)
  # Only MSVC tells the C runtimes apart; for MinGW this leaves the flags alone.
  set(gtest_force_shared_crt ON)
  # The options above are set as plain variables, which their option() calls
  # take (policy CMP0077) instead of making cache entries of their own.
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  add_subdirectory("${VORLINDY_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest 1.11 and later name them so itself; older ones do not.
  foreach(library gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
endfunction()
vorlindy_add_gtest_from_source()
set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
