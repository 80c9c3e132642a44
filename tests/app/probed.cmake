# Test builds of the program: the same program with observation points, one
# that carries a broken window design, and one whose design reads well but
# whose window cannot be built (it lacks the refresh timer 时钟2).
add_library(vorlindy_design_broken STATIC)
vorlindy_embed(vorlindy_design_broken ${CMAKE_CURRENT_SOURCE_DIR}/broken.design
               vorlindy::kMainWindowDesign)

vorlindy_add_program(vorlindy-probed vorlindy_design_main
                     ${CMAKE_CURRENT_SOURCE_DIR}/probe_log.cpp)
vorlindy_add_program(vorlindy-broken-design vorlindy_design_broken
                     ${CMAKE_CURRENT_SOURCE_DIR}/probe_log.cpp)

set(_design ${PROJECT_SOURCE_DIR}/ui/main_window.design)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_design})
file(READ ${_design} _text)
string(REGEX REPLACE "control 时钟2 Timer\n(  [^\n]*\n)*" "" _without_timer "${_text}")
if(_without_timer STREQUAL _text)
  message(FATAL_ERROR "main_window.design has no control 时钟2 to leave out")
endif()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/no_refresh_timer.design "${_without_timer}")
add_library(vorlindy_design_no_refresh_timer STATIC)
vorlindy_embed(vorlindy_design_no_refresh_timer ${CMAKE_CURRENT_BINARY_DIR}/no_refresh_timer.design
               vorlindy::kMainWindowDesign)
vorlindy_add_program(vorlindy-no-refresh-timer vorlindy_design_no_refresh_timer
                     ${CMAKE_CURRENT_SOURCE_DIR}/probe_log.cpp)

vorlindy_add_program(vorlindy-out-of-memory vorlindy_design_main
                     ${CMAKE_CURRENT_SOURCE_DIR}/probe_log.cpp)
target_sources(vorlindy-out-of-memory PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/out_of_memory_trigger.cpp
                                              ${PROJECT_SOURCE_DIR}/tests/support/failing_new.cpp)
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
target_link_libraries(vorlindy-out-of-memory PRIVATE PkgConfig::GLIB)
