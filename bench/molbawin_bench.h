// The MOLBAWIN benchmark's common ground: the key set, and one interface that MOLBAWIN and
// each peer database implement, so that every engine runs the same operations on the same
// keys in one run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

inline constexpr std::size_t kKeyLength = 64;
inline constexpr int kListRows = 13;

// Keys of exactly kKeyLength bytes, ascending and unique; key i stands for record i + 1.
struct KeySet {
  std::vector<std::string> keys;
  std::string source;  // where the keys came from, for the report
};

// The FreeDict English headwords in key form when the dictd index is installed, else
// generated words of a similar length distribution.
KeySet load_keys();
// A key of kKeyLength bytes: text cut or padded with spaces.
std::string pad_key(const std::string& text);

// One database holding key -> record number. Every call aborts the benchmark on failure:
// a figure measured over failed calls would mean nothing.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual std::string name() const = 0;
  // Inserts the ascending keys into a new, empty store.
  virtual void bulk_build(const std::vector<std::string>& keys) = 0;
  // Record number of the key, 0 when absent.
  virtual std::uint32_t lookup(const std::string& key) = 0;
  // The first key >= target and the next kListRows - 1 keys: the sum of their record numbers.
  virtual std::uint64_t fill_list(const std::string& target) = 0;
  virtual void insert(const std::string& key, std::uint32_t record) = 0;
  // Groups of lookups (read) or insertions (write) bracket their calls with these: a
  // transaction for the peers that have one, nothing where each statement stands alone.
  // end_batch of a write group makes the insertions durable.
  virtual void begin_batch(bool /*write*/) {}
  virtual void end_batch() {}
  // Bytes the store occupies on disk, after its last write reached the files.
  virtual std::uint64_t file_size() = 0;
};

// How a peer runs its statements.
enum class Batching { per_statement, one_transaction };

// MOLBAWIN's nodes: 1536 bytes, as the dictionary's index.
inline constexpr std::size_t kNodeBytes = 1536;
// Whether MOLBAWIN makes each insertion durable (LOCFLSFIL) before the next, as SQLite's
// default does for a statement outside a transaction.
enum class Durability { unsynced, synced };

std::unique_ptr<Engine> make_molbawin(const std::string& directory, bool shared, int node_buffers, int key_type,
                                      Durability durability = Durability::unsynced);
// cache_bytes: the page cache SQLite gets (PRAGMA cache_size); 0 keeps SQLite's default.
std::unique_ptr<Engine> make_sqlite(const std::string& directory, Batching batching, std::size_t cache_bytes = 0);
std::unique_ptr<Engine> make_lmdb(const std::string& directory);
std::unique_ptr<Engine> make_berkeley_db(const std::string& directory);

[[noreturn]] void fail(const std::string& what);
std::uint64_t size_of_path(const std::string& path);

}  // namespace bench
