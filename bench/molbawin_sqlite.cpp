// SQLite as a peer: the key as primary key of a WITHOUT ROWID table, prepared statements,
// either one implicit transaction per statement or all statements inside one transaction.
#include <sqlite3.h>

#include <string>

#include "bench/molbawin_bench.h"

namespace bench {
namespace {

// Holds one connection and three statements that are prepared once and reused. Each operation
// binds its key, steps and resets, so the statement is ready for the next call.
class SqliteEngine final : public Engine {
 public:
  SqliteEngine(const std::string& directory, Batching batching, std::size_t cache_bytes)
      : path_(directory + "/bench.sqlite"), batching_(batching) {
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) fail("sqlite3_open " + path_);
    // A negative cache_size counts KiB.
    if (cache_bytes != 0) exec(("PRAGMA cache_size = -" + std::to_string(cache_bytes / 1024)).c_str());
    // The table must exist before the statements below are prepared, since SQLite resolves table
    // names at that point.
    exec("CREATE TABLE IF NOT EXISTS words(key BLOB PRIMARY KEY, rec INTEGER) WITHOUT ROWID");
    select_ = prepare("SELECT rec FROM words WHERE key = ?1");
    range_ = prepare("SELECT rec FROM words WHERE key >= ?1 ORDER BY key LIMIT 13");
    insert_ = prepare("INSERT INTO words(key, rec) VALUES(?1, ?2)");
  }
  // Statements go before the connection, because sqlite3_close refuses to close while any are
  // unfinalized. Finalizing a null statement does nothing.
  ~SqliteEngine() override {
    sqlite3_finalize(select_);
    sqlite3_finalize(range_);
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }

  std::string name() const override {
    return batching_ == Batching::per_statement ? "SQLite (statement)" : "SQLite (1 txn)";
  }

  // Uses its own transaction whatever the batching mode, so it must not run inside an open batch:
  // SQLite rejects a nested BEGIN. Records start at 1, leaving 0 free for lookup to report a
  // missing key.
  void bulk_build(const std::vector<std::string>& keys) override {
    exec("BEGIN");
    for (std::size_t i = 0; i < keys.size(); ++i) insert(keys[i], static_cast<std::uint32_t>(i + 1));
    exec("COMMIT");
  }

  std::uint32_t lookup(const std::string& key) override {
    bind_key(select_, key);
    std::uint32_t record = 0;
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW)
      record = static_cast<std::uint32_t>(sqlite3_column_int64(select_, 0));
    else if (rc != SQLITE_DONE)
      fail("sqlite select");
    // The column is read before this reset, which ends the row's validity. Without the reset, the
    // next bind on this statement would be refused.
    sqlite3_reset(select_);
    return record;
  }

  // Sums the records of the first keys at or after the target. Near the end of the table fewer
  // rows come back, and past the last key the sum is 0.
  std::uint64_t fill_list(const std::string& target) override {
    bind_key(range_, target);
    std::uint64_t sum = 0;
    int rc;
    while ((rc = sqlite3_step(range_)) == SQLITE_ROW) sum += sqlite3_column_int64(range_, 0);
    if (rc != SQLITE_DONE) fail("sqlite range");
    sqlite3_reset(range_);
    return sum;
  }

  void insert(const std::string& key, std::uint32_t record) override {
    bind_key(insert_, key);
    sqlite3_bind_int64(insert_, 2, record);
    // A duplicate key violates the primary key, so the step does not return SQLITE_DONE and the
    // failure branch runs.
    if (sqlite3_step(insert_) != SQLITE_DONE) fail("sqlite insert");
    sqlite3_reset(insert_);
  }

  // In per-statement mode nothing is opened here, and SQLite's autocommit gives each insert its
  // own transaction.
  void begin_batch(bool) override {
    if (batching_ == Batching::one_transaction) exec("BEGIN");
  }
  void end_batch() override {
    if (batching_ == Batching::one_transaction) exec("COMMIT");
  }

  std::uint64_t file_size() override { return size_of_path(path_); }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      fail(std::string("sqlite ") + sql + ": " + sqlite3_errmsg(db_));
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) fail(std::string("sqlite prepare ") + sql);
    return statement;
  }
  // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the key must stay alive and
  // unchanged while the statement steps. Callers here step before returning. Bound as blobs, keys
  // compare byte by byte.
  static void bind_key(sqlite3_stmt* statement, const std::string& key) {
    sqlite3_bind_blob(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }

  std::string path_;
  Batching batching_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* range_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

}  // namespace

std::unique_ptr<Engine> make_sqlite(const std::string& directory, Batching batching, std::size_t cache_bytes) {
  return std::make_unique<SqliteEngine>(directory, batching, cache_bytes);
}

}  // namespace bench
