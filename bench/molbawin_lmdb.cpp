// LMDB as a peer: one database in one file; lookups inside one read transaction, or each in a
// read transaction of its own (renewed, as LMDB readers do); insertions inside one write
// transaction committed at the end of the batch, or each committed on its own.
#include <lmdb.h>

#include <cstring>

#include "bench/molbawin_bench.h"

namespace bench {
namespace {

// Maps the benchmark's operations onto LMDB transactions, with txn_ as the one that reads and
// writes run in. In batched mode begin_batch opens it and end_batch commits it, so a lookup, list
// or insertion outside a batch has no transaction to use. Per statement, a Statement object lends
// the engine's reader to each read, while insert opens and commits a write transaction. bulk_build
// opens its own in both modes and must run outside a batch.
constexpr std::size_t kMapSize = std::size_t{4} << 30;

class LmdbEngine final : public Engine {
 public:
  LmdbEngine(const std::string& directory, Batching batching)
      : path_(directory + "/bench.lmdb"), per_statement_(batching == Batching::per_statement) {
    check(mdb_env_create(&env_), "mdb_env_create");
    check(mdb_env_set_mapsize(env_, kMapSize), "mdb_env_set_mapsize");
    // MDB_NOSUBDIR makes path_ the data file itself instead of a directory, so file_size can
    // measure it directly.
    check(mdb_env_open(env_, path_.c_str(), MDB_NOSUBDIR, 0644), "mdb_env_open");
  }
  ~LmdbEngine() override {
    // Transactions must end before the environment closes. The comparison keeps a handle held in
    // both fields from being aborted twice.
    if (txn_ && txn_ != reader_) mdb_txn_abort(txn_);
    if (reader_) mdb_txn_abort(reader_);
    mdb_env_close(env_);
  }

  std::string name() const override { return per_statement_ ? "LMDB (statement)" : "LMDB"; }

  void bulk_build(const std::vector<std::string>& keys) override {
    open_write();
    for (std::size_t i = 0; i < keys.size(); ++i) put(keys[i], static_cast<std::uint32_t>(i + 1));
    commit();
  }

  std::uint32_t lookup(const std::string& key) override {
    // Has to live until record_of has copied the value: v points into the memory map and is valid
    // only while the transaction lasts.
    Statement statement(*this);
    MDB_val k = as_val(key), v;
    const int rc = mdb_get(txn_, dbi_, &k, &v);
    if (rc == MDB_NOTFOUND) return 0;
    check(rc, "mdb_get");
    return record_of(v);
  }

  std::uint64_t fill_list(const std::string& target) override {
    Statement statement(*this);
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
    // LMDB does not close the cursors of a read transaction when it ends, so this is done by hand.
    mdb_cursor_close(cursor);
    return sum;
  }

  void insert(const std::string& key, std::uint32_t record) override {
    if (!per_statement_) return put(key, record);
    open_write();
    put(key, record);
    commit();
  }

  void begin_batch(bool write) override {
    if (per_statement_) return;
    if (write) return open_write();
    check(mdb_txn_begin(env_, nullptr, MDB_RDONLY, &txn_), "mdb_txn_begin");
    check(mdb_dbi_open(txn_, nullptr, 0, &dbi_), "mdb_dbi_open");
  }
  void end_batch() override {
    // A read batch ends through commit as well; with nothing written, that just releases its
    // snapshot.
    if (!per_statement_) commit();
  }

  std::uint64_t file_size() override { return size_of_path(path_); }

 private:
  // Per statement, a read runs in the engine's read transaction, renewed for it and reset after.
  class Statement {
   public:
    explicit Statement(LmdbEngine& engine) : engine_(engine) {
      if (!engine_.per_statement_) return;
      if (engine_.reader_ == nullptr) {
        check(mdb_txn_begin(engine_.env_, nullptr, MDB_RDONLY, &engine_.reader_), "mdb_txn_begin");
        check(mdb_dbi_open(engine_.reader_, nullptr, 0, &engine_.dbi_), "mdb_dbi_open");
      } else {
        // Renewing takes a fresh snapshot, so the read sees insertions committed since the
        // previous one.
        check(mdb_txn_renew(engine_.reader_), "mdb_txn_renew");
      }
      engine_.txn_ = engine_.reader_;
    }
    ~Statement() {
      if (!engine_.per_statement_) return;
      // Resetting gives up the snapshot, which lets later writes reuse old pages, but keeps the
      // handle for the next renewal.
      mdb_txn_reset(engine_.reader_);
      engine_.txn_ = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

   private:
    LmdbEngine& engine_;
  };

  void open_write() {
    check(mdb_txn_begin(env_, nullptr, 0, &txn_), "mdb_txn_begin");
    check(mdb_dbi_open(txn_, nullptr, 0, &dbi_), "mdb_dbi_open");
  }
  void put(const std::string& key, std::uint32_t record) {
    MDB_val k = as_val(key), v{sizeof record, &record};
    // A key already stored gives MDB_KEYEXIST, so a duplicate insertion fails the run.
    check(mdb_put(txn_, dbi_, &k, &v, MDB_NOOVERWRITE), "mdb_put");
  }
  void commit() {
    check(mdb_txn_commit(txn_), "mdb_txn_commit");
    // mdb_txn_commit frees the handle; clearing the field keeps the destructor from aborting it.
    txn_ = nullptr;
  }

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
  bool per_statement_;
  MDB_txn* txn_ = nullptr;
  MDB_txn* reader_ = nullptr;  // per statement: the read transaction renewed for each read
  MDB_dbi dbi_ = 0;
};

}  // namespace

std::unique_ptr<Engine> make_lmdb(const std::string& directory, Batching batching) {
  return std::make_unique<LmdbEngine>(directory, batching);
}

}  // namespace bench
