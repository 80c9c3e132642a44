# The window design reader.
vorlindy_add_fuzzer(design_reader_fuzz design_reader_fuzz.cpp ${PROJECT_SOURCE_DIR}/ui/design_reader.cpp)
