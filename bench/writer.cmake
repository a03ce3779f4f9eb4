# bench_writer: one word move and one word read through the UNO bridge to a headless Writer
# (Debian's libreoffice-writer-nogui), against a plain UNO call over the same bridge.
add_executable(bench_writer writer.cpp)
target_include_directories(bench_writer PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_writer PRIVATE parlino_writer)
