# bench_engine: typed-prefix list fill and entry display on the real English-German data set,
# against SQLite doing the same work; and `parlino lookup` processes against `dict` querying a
# local dictd (Debian's libsqlite3-dev, zlib1g-dev, dictd, dict, dict-freedict-eng-deu).
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_ENGINE_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
add_executable(bench_engine engine.cpp sqlite_entry_table.cpp)
target_include_directories(bench_engine PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_engine PRIVATE parlino_engine dictbuild PkgConfig::BENCH_ENGINE_SQLITE ZLIB::ZLIB)
target_compile_definitions(bench_engine PRIVATE PARLINO_CLI="$<TARGET_FILE:parlino>")
add_dependencies(bench_engine parlino)
