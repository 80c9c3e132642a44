# The clip reader.
vorlindy_add_fuzzer(clip_reader_fuzz clip_reader.cpp ${PROJECT_SOURCE_DIR}/media/wave_clip.cpp)
