# bench_writer_lookup: the time from Writer's menu command to the lookup window showing the
# entry, the add-in served by wordhost's Writer host from a headless Writer, on the real data
# sets; against the same command started in our own process.
add_executable(bench_writer_lookup writer_lookup.cpp)
target_include_directories(bench_writer_lookup PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_writer_lookup PRIVATE parlino_writer parlino_settings)
target_compile_definitions(bench_writer_lookup PRIVATE PARLINO_STARTUP_DIR="${PROJECT_BINARY_DIR}/startup"
                           WORDHOST_FORMS_DIR="${PROJECT_BINARY_DIR}/wordhost/proofing")
set_target_properties(bench_writer_lookup PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(bench_writer_lookup parlino_addin)
