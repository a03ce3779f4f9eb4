// MOLBAWIN under benchmark, through its C ABI only, as a client program would use it: one
// instance per engine, the index on file number 0 (which also carries the locks of a
// shared file).
#include "molbawin.h"

#include <array>

#include "bench/molbawin_bench.h"

namespace bench {
namespace {

// Runs the benchmark's operations on one index file through library calls that name no instance.
// The constructor registers an instance and keeps its handle; the methods that call the library
// select that handle first, in case another engine's was selected in between. bulk_build creates,
// fills and closes the file, and the first read or insertion afterwards reopens it in the mode
// under test.
constexpr std::int16_t kIndex = 0;
constexpr auto kNodeSectors = static_cast<std::int16_t>(kNodeBytes / 128);
// 32 nodes of 1536 bytes make 49152, which fits 16 bits; more than 42 nodes would wrap in the
// cast.
constexpr auto kExtensionSize = static_cast<std::uint16_t>(32 * kNodeBytes);
// Shared and permanent, as the add-in opens its index.
constexpr std::uint16_t kSharedMode = MOLBA_SHARED | MOLBA_PERMANENT;

class MolbawinEngine final : public Engine {
 public:
  MolbawinEngine(const std::string& directory, bool shared, int node_buffers, int key_type, Durability durability)
      : path_(directory + "/bench.idx"), shared_(shared), key_type_(key_type), durability_(durability) {
    // Counts the engines in the process, so that their names differ: BENCH1, BENCH2 and so on. The
    // destructor unregisters by the same name.
    static int instances = 0;
    const std::string instance = "BENCH" + std::to_string(++instances);
    if (REGMOLBA(instance.c_str()) != 0) fail("REGMOLBA");
    instance_ = GETMOLBAGV();
    if (LOCINTREEX(static_cast<std::int16_t>(node_buffers), 1, kNodeSectors, 0, 33, 0, 0, 0, 0, 0, 0) != 0)
      fail("LOCINTREEX", ERRMOLBA());
    name_ = "MOLBAWIN " + std::string(shared ? "shared" : "exclusive") + " (" + std::to_string(node_buffers) +
            " node buffers" + (durability == Durability::synced ? ", LOCFLSFIL each)" : ")");
    instance_name_ = instance;
  }
  ~MolbawinEngine() override {
    SETMOLBAGV(instance_);
    if (open_) LOCCLSFIL(kIndex, 0);
    UNRMOLBA(instance_name_.c_str());
  }

  std::string name() const override { return name_; }

  void bulk_build(const std::vector<std::string>& keys) override {
    SETMOLBAGV(instance_);
    if (LOCCREIDX(kIndex, path_.c_str(), static_cast<std::int16_t>(kKeyLength), static_cast<std::int16_t>(key_type_),
                  MOLBA_UNIQUE_KEYS, 0, kExtensionSize, 0) != 0)
      fail("LOCCREIDX", ERRMOLBA());
    if (LOCHLDFIL(kIndex) != 0) fail("LOCHLDFIL", ERRMOLBA());
    // MOLBA_ADD_ASCENDING goes with the caller's sorted keys. Only a pointer is passed, so each
    // key must hold the kKeyLength bytes declared to LOCCREIDX. Numbering from 1 leaves 0 free to
    // mean absent.
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (LOCADDKEY(kIndex, keys[i].data(), static_cast<std::uint32_t>(i + 1), MOLBA_ADD_ASCENDING) != 0)
        fail("LOCADDKEY", ERRMOLBA());
    if (LOCCLSFIL(kIndex, 0) != 0) fail("LOCCLSFIL", ERRMOLBA());
  }

  std::uint32_t lookup(const std::string& key) override {
    ensure_open();
    const std::uint32_t record = LOCEQLKEY(kIndex, key.data());
    // A zero record can mean absent or failed; ERRMOLBA tells the two apart.
    if (record == 0 && ERRMOLBA() != 0) fail("LOCEQLKEY", ERRMOLBA());
    return record;
  }

  std::uint64_t fill_list(const std::string& target) override {
    ensure_open();
    std::uint64_t sum = LOCGTEKEY(kIndex, target.data(), found_.data());
    // A first result of 0 skips the loop and a 0 from LOCNXTKEY ends it, so the error check after
    // the loop covers both calls.
    for (int row = 1; row < kListRows && sum != 0; ++row) {
      const std::uint32_t record = LOCNXTKEY(kIndex, found_.data());
      if (record == 0) break;
      sum += record;
    }
    if (ERRMOLBA() != 0) fail("LOCGTEKEY/LOCNXTKEY", ERRMOLBA());
    return sum;
  }

  void insert(const std::string& key, std::uint32_t record) override {
    ensure_open();
    if (LOCADDKEY(kIndex, key.data(), record, MOLBA_ADD_HALVES) != 0) fail("LOCADDKEY", ERRMOLBA());
    if (durability_ == Durability::synced && LOCFLSFIL(kIndex) != 0) fail("LOCFLSFIL", ERRMOLBA());
  }

  std::uint64_t file_size() override { return size_of_path(path_); }

 private:
  void ensure_open() {
    // Selecting comes before the early return, since an open file says nothing about which
    // instance is current.
    SETMOLBAGV(instance_);
    if (open_) return;
    if (LOCOPNFIL(kIndex, path_.c_str(), shared_ ? kSharedMode : MOLBA_EXCLUSIVE) != 0) fail("LOCOPNFIL", ERRMOLBA());
    open_ = true;
  }
  [[noreturn]] static void fail(const char* call, int error = 0) {
    // The member hides the namespace function of the same name, so the prefix is needed to reach
    // it.
    bench::fail(std::string(call) + " failed with error " + std::to_string(error));
  }

  std::string path_;
  bool shared_;
  int key_type_;
  Durability durability_;
  void* instance_ = nullptr;
  std::string instance_name_;
  std::string name_;
  bool open_ = false;
  std::array<char, 256> found_{};
};

}  // namespace

std::unique_ptr<Engine> make_molbawin(const std::string& directory, bool shared, int node_buffers, int key_type,
                                      Durability durability) {
  return std::make_unique<MolbawinEngine>(directory, shared, node_buffers, key_type, durability);
}

}  // namespace bench
