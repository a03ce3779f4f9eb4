# bench_proofing: wordhost's proofing searches (spelling suggestions, wildcards, anagrams) in
# German and English, against the hunspell command line in pipe mode (Debian's hunspell) and
# against scans of the same word forms without an index.
add_executable(bench_proofing proofing.cpp)
target_include_directories(bench_proofing PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(bench_proofing PRIVATE WORDHOST_FORMS_DIR="${PROJECT_BINARY_DIR}/wordhost/proofing")
target_link_libraries(bench_proofing PRIVATE wordhost_core)
