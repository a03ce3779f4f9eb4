// The SQLite peer of the data-set benchmarks: the compiled keywords and their texts in one
// WITHOUT ROWID table of key and zlib-compressed text, loaded in one transaction.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <vector>

#include "tools/dictbuild/data_set_build.h"

namespace bench {

// Ends the benchmark with SQLite's message unless result is a success code.
void CheckSqlite(int result, sqlite3* db, const char* what);

void LoadEntryTable(const std::vector<parlino::dictbuild::CompiledKeyword>& keywords,
                    const std::filesystem::path& file);

}  // namespace bench
