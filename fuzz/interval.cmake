# The interval conversion.
file(GLOB _interval_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/refresh/interval*.cpp)
vorlindy_add_fuzzer(interval_fuzz interval_fuzz.cpp ${_interval_sources})
