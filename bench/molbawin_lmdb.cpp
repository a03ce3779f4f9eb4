// LMDB as a peer: one database in one file; lookups inside one read transaction, insertions
// inside one write transaction committed at the end of the batch.
#include <lmdb.h>

#include <cstring>

#include "bench/molbawin_bench.h"

namespace bench {
namespace {

constexpr std::size_t kMapSize = std::size_t{4} << 30;

class LmdbEngine final : public Engine {
 public:
  explicit LmdbEngine(const std::string& directory) : path_(directory + "/bench.lmdb") {
    check(mdb_env_create(&env_), "mdb_env_create");
    check(mdb_env_set_mapsize(env_, kMapSize), "mdb_env_set_mapsize");
    check(mdb_env_open(env_, path_.c_str(), MDB_NOSUBDIR, 0644), "mdb_env_open");
  }
  ~LmdbEngine() override {
    if (txn_) mdb_txn_abort(txn_);
    mdb_env_close(env_);
  }

  std::string name() const override { return "LMDB"; }

  void bulk_build(const std::vector<std::string>& keys) override {
    begin_batch(true);
    for (std::size_t i = 0; i < keys.size(); ++i) insert(keys[i], static_cast<std::uint32_t>(i + 1));
    end_batch();
  }

  std::uint32_t lookup(const std::string& key) override {
    MDB_val k = as_val(key), v;
    const int rc = mdb_get(txn_, dbi_, &k, &v);
    if (rc == MDB_NOTFOUND) return 0;
    check(rc, "mdb_get");
    return record_of(v);
  }

  std::uint64_t fill_list(const std::string& target) override {
    MDB_cursor* cursor = nullptr;
    check(mdb_cursor_open(txn_, dbi_, &cursor), "mdb_cursor_open");
    MDB_val k = as_val(target), v;
    std::uint64_t sum = 0;
    int rc = mdb_cursor_get(cursor, &k, &v, MDB_SET_RANGE);
    for (int row = 0; row < kListRows && rc == 0; ++row) {
      sum += record_of(v);
      if (row + 1 < kListRows) rc = mdb_cursor_get(cursor, &k, &v, MDB_NEXT);
    }
    if (rc != 0 && rc != MDB_NOTFOUND) check(rc, "mdb_cursor_get");
    mdb_cursor_close(cursor);
    return sum;
  }

  void insert(const std::string& key, std::uint32_t record) override {
    MDB_val k = as_val(key), v{sizeof record, &record};
    check(mdb_put(txn_, dbi_, &k, &v, MDB_NOOVERWRITE), "mdb_put");
  }

  void begin_batch(bool write) override {
    check(mdb_txn_begin(env_, nullptr, write ? 0 : MDB_RDONLY, &txn_), "mdb_txn_begin");
    check(mdb_dbi_open(txn_, nullptr, 0, &dbi_), "mdb_dbi_open");
  }
  void end_batch() override {
    check(mdb_txn_commit(txn_), "mdb_txn_commit");
    txn_ = nullptr;
  }

  std::uint64_t file_size() override { return size_of_path(path_); }

 private:
  static void check(int rc, const char* what) {
    if (rc != 0) fail(std::string(what) + ": " + mdb_strerror(rc));
  }
  static MDB_val as_val(const std::string& key) { return MDB_val{key.size(), const_cast<char*>(key.data())}; }
  static std::uint32_t record_of(const MDB_val& v) {
    std::uint32_t record = 0;
    if (v.mv_size == sizeof record) std::memcpy(&record, v.mv_data, sizeof record);
    return record;
  }

  std::string path_;
  MDB_env* env_ = nullptr;
  MDB_txn* txn_ = nullptr;
  MDB_dbi dbi_ = 0;
};

}  // namespace

std::unique_ptr<Engine> make_lmdb(const std::string& directory) { return std::make_unique<LmdbEngine>(directory); }

}  // namespace bench
