# Checked against the plain expander of the codec's tests.
parlino_fuzz_target(codec_expand LIBS parlino_codec)
target_sources(fuzz_codec_expand PRIVATE ${PROJECT_SOURCE_DIR}/parlino/codec/tests/support/reference_codec.cpp)
target_include_directories(fuzz_codec_expand PRIVATE ${PROJECT_SOURCE_DIR}/parlino/codec/tests)
