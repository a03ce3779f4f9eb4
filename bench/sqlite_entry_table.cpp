/*
 * Creates a table in an SQLite file and fills it with one row per keyword, reusing one prepared
 * insert and one compression buffer. Errors passed to CheckSqlite end the process, so
 * LoadEntryTable has no failure result.
 */
#include "bench/sqlite_entry_table.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

void CheckSqlite(int result, sqlite3* db, const char* what) {
  if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

void LoadEntryTable(const std::vector<parlino::dictbuild::CompiledKeyword>& keywords,
                    const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  CheckSqlite(sqlite3_open(file.c_str(), &db), db, "open");
  CheckSqlite(
      sqlite3_exec(db, "CREATE TABLE entry(key BLOB PRIMARY KEY, text BLOB) WITHOUT ROWID", nullptr, nullptr, nullptr),
      db, "create");
  // The table is created before this transaction, so an exit during the inserts leaves it empty in
  // the file, and another load there stops at CREATE TABLE.
  CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_stmt* insert = nullptr;
  CheckSqlite(sqlite3_prepare_v2(db, "INSERT INTO entry VALUES(?, ?)", -1, &insert, nullptr), db, "prepare");
  std::vector<Bytef> compressed;
  for (const auto& keyword : keywords) {
    // Holds the worst-case size going into compress and the actual size coming out, hence the bind
    // below uses it rather than the buffer's size.
    uLongf length = compressBound(keyword.text.size());
    compressed.resize(length);
    compress(compressed.data(), &length, reinterpret_cast<const Bytef*>(keyword.text.data()), keyword.text.size());
    sqlite3_bind_blob(insert, 1, keyword.key.data(), static_cast<int>(keyword.key.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, compressed.data(), static_cast<int>(length), SQLITE_STATIC);
    CheckSqlite(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
}

}  // namespace bench
