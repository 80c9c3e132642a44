# The cost of one sampling round of the page-memory watchdog; no toolkit needed.
add_executable(watchdog_bench ${CMAKE_CURRENT_LIST_DIR}/watchdog_bench.cpp
                              ${PROJECT_SOURCE_DIR}/ui/memory_bound.cpp
                              ${PROJECT_SOURCE_DIR}/ui/process_tree.cpp)
target_include_directories(watchdog_bench PRIVATE ${PROJECT_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(watchdog_bench PRIVATE Threads::Threads)
