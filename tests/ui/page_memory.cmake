# The bound on the page processes' memory and the watchdog that keeps it,
# tested on child processes of the test itself; no toolkit needed.
add_executable(page_memory_test
  ${CMAKE_CURRENT_LIST_DIR}/page_memory_test.cpp
  ${PROJECT_SOURCE_DIR}/ui/memory_bound.cpp
  ${PROJECT_SOURCE_DIR}/ui/page_memory_watchdog.cpp
  ${PROJECT_SOURCE_DIR}/ui/process_tree.cpp)
target_include_directories(page_memory_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(page_memory_test PRIVATE GTest::gtest_main)
gtest_discover_tests(page_memory_test)
