# bench_molbawin: MOLBAWIN against SQLite, LMDB and Berkeley DB (Debian's libsqlite3-dev,
# liblmdb-dev, libdb-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(BENCH_LMDB REQUIRED IMPORTED_TARGET lmdb)
find_library(BENCH_BERKELEY_DB db REQUIRED)
add_executable(bench_molbawin molbawin.cpp molbawin_rounds.cpp molbawin_keys.cpp molbawin_engine.cpp molbawin_sqlite.cpp
                              molbawin_lmdb.cpp molbawin_bdb.cpp)
target_include_directories(bench_molbawin PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_molbawin PRIVATE molbawin PkgConfig::BENCH_SQLITE PkgConfig::BENCH_LMDB
                      ${BENCH_BERKELEY_DB})
