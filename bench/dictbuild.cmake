# bench_dictbuild: compiling FreeDict English-German into a data set, against loading the same
# keywords and texts into SQLite (Debian's libsqlite3-dev, zlib1g-dev, dict-freedict-eng-deu).
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_DICTBUILD_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
add_executable(bench_dictbuild dictbuild.cpp sqlite_entry_table.cpp)
target_include_directories(bench_dictbuild PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_dictbuild PRIVATE dictbuild PkgConfig::BENCH_DICTBUILD_SQLITE ZLIB::ZLIB)
