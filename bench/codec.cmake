# bench_codec: the entry codec against zlib and LZ4 (Debian's zlib1g-dev, liblz4-dev) on
# 31000-byte blocks of FreeDict entry text.
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_LZ4 REQUIRED IMPORTED_TARGET liblz4)
add_executable(bench_codec codec.cpp)
target_include_directories(bench_codec PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_codec PRIVATE parlino_codec ZLIB::ZLIB PkgConfig::BENCH_LZ4)
