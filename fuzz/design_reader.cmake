# libFuzzer target for the window design reader; libFuzzer comes with clang only.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(design_reader_fuzz design_reader_fuzz.cpp ${PROJECT_SOURCE_DIR}/ui/design_reader.cpp)
  target_include_directories(design_reader_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(design_reader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined
                                                    -fno-sanitize-recover=all)
  target_link_options(design_reader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
