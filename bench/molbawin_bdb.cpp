// Berkeley DB's btree as a peer: one database file without an environment, 64 MB cache.
#include <db.h>

#include <cstring>

#include "bench/molbawin_bench.h"

namespace bench {
namespace {

// Keeps each key with its record number, four raw bytes, in a Berkeley DB btree file. The
// constructor opens the one handle that the methods share, and the destructor closes it. Writes
// run without a transaction and may stay in the cache until a sync, so bulk_build and end_batch
// finish with one.
constexpr std::uint32_t kCacheBytes = 64u << 20;

class BerkeleyEngine final : public Engine {
 public:
  explicit BerkeleyEngine(const std::string& directory) : path_(directory + "/bench.bdb") {
    check(db_create(&db_, nullptr, 0), "db_create");
    // Berkeley DB takes the size as gigabytes plus bytes, here 0 and 67108864, and it has to be
    // set before open.
    check(db_->set_cachesize(db_, 0, kCacheBytes, 1), "set_cachesize");
    check(db_->open(db_, nullptr, path_.c_str(), nullptr, DB_BTREE, DB_CREATE, 0644), "open");
  }
  ~BerkeleyEngine() override { db_->close(db_, 0); }

  std::string name() const override { return "Berkeley DB"; }

  void bulk_build(const std::vector<std::string>& keys) override {
    for (std::size_t i = 0; i < keys.size(); ++i) insert(keys[i], static_cast<std::uint32_t>(i + 1));
    check(db_->sync(db_, 0), "sync");
  }

  std::uint32_t lookup(const std::string& key) override {
    DBT k = as_dbt(key), v;
    std::memset(&v, 0, sizeof v);
    const int rc = db_->get(db_, nullptr, &k, &v, 0);
    if (rc == DB_NOTFOUND) return 0;
    check(rc, "get");
    return record_of(v);
  }

  std::uint64_t fill_list(const std::string& target) override {
    DBC* cursor = nullptr;
    check(db_->cursor(db_, nullptr, &cursor, 0), "cursor");
    DBT k = as_dbt(target), v;
    std::memset(&v, 0, sizeof v);
    std::uint64_t sum = 0;
    int rc = cursor->get(cursor, &k, &v, DB_SET_RANGE);
    // At most 12 DB_NEXT steps follow the first hit, as the step after row 13 would fetch a key
    // nobody sums. Near the end of the tree DB_NOTFOUND stops the loop and the shorter sum stands.
    for (int row = 0; row < kListRows && rc == 0; ++row) {
      sum += record_of(v);
      if (row + 1 < kListRows) rc = cursor->get(cursor, &k, &v, DB_NEXT);
    }
    if (rc != 0 && rc != DB_NOTFOUND) check(rc, "cursor get");
    cursor->close(cursor);
    return sum;
  }

  void insert(const std::string& key, std::uint32_t record) override {
    DBT k = as_dbt(key), v;
    std::memset(&v, 0, sizeof v);
    v.data = &record;
    v.size = sizeof record;
    // A key already stored gives DB_KEYEXIST, which check turns into a failure.
    check(db_->put(db_, nullptr, &k, &v, DB_NOOVERWRITE), "put");
  }

  void end_batch() override { check(db_->sync(db_, 0), "sync"); }

  std::uint64_t file_size() override { return size_of_path(path_); }

 private:
  static void check(int rc, const char* what) {
    if (rc != 0) fail(std::string("Berkeley DB ") + what + ": " + db_strerror(rc));
  }
  static DBT as_dbt(const std::string& key) {
    DBT k;
    // Berkeley DB requires unused DBT fields to be zero. The DBT only borrows the string's bytes,
    // so the string must outlive the call.
    std::memset(&k, 0, sizeof k);
    k.data = const_cast<char*>(key.data());
    k.size = static_cast<std::uint32_t>(key.size());
    return k;
  }
  static std::uint32_t record_of(const DBT& v) {
    std::uint32_t record = 0;
    if (v.size == sizeof record) std::memcpy(&record, v.data, sizeof record);
    return record;
  }

  std::string path_;
  DB* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Engine> make_berkeley_db(const std::string& directory) {
  return std::make_unique<BerkeleyEngine>(directory);
}

}  // namespace bench
