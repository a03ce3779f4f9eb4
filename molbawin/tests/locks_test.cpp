// Locks: their bytes in the lock file, retries, the record-lock table, and the sharing of
// files between two instances of one process and between two processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "errors.h"
#include "instance.h"
#include "locks.h"
#include "messages.h"
#include "molbawin.h"
#include "record_locks.h"
#include "support/file_layer_support.h"

namespace file_layer_test {
namespace {

using molbawin::FileControlBlock;

// The file number goes into the lock offset: byte 35 of file 1 lies at (1 << 24) | 35, while small
// offsets of file 0 are the bare lock number.
constexpr std::int16_t kLockFile = 0;
constexpr std::int16_t kIndex = 1;
constexpr std::int16_t kUser = 2;

// The lock file, an index and the add-in's user file, all opened shared.
class LocksTest : public FileLayerTest {
 protected:
  // Each file is created and closed first, then opened again with its shared mode. The locks of
  // the index and the user file are bytes in file 0, so that file has to be open beside them.
  void SetUp() override {
    ASSERT_EQ(LOCCREDAT(kLockFile, lock_name().c_str(), 30, 0, 0), 0);
    ASSERT_EQ(LOCCLSFIL(kLockFile, 0), 0);
    ASSERT_EQ(LOCCREIDX(kIndex, index_name().c_str(), 10, 0, 1, 0, 768, 0), 0);
    ASSERT_EQ(LOCCLSFIL(kIndex, 0), 0);
    create_user_file("user.dic");
    open_shared();
  }

  void TearDown() override {
    // The probe is opened directly on the host and takes no file number, so no LOCCLSFIL would
    // close it.
    if (probe_ != platform::kNoFile) platform::host_files().close(probe_);
  }

  static void open_shared_files(const std::string& lock, const std::string& index, const std::string& user) {
    ASSERT_EQ(LOCOPNFIL(kLockFile, lock.c_str(), 3), 0);
    ASSERT_EQ(LOCOPNFIL(kIndex, index.c_str(), 3), 0);
    ASSERT_EQ(LOCOPNFIL(kUser, user.c_str(), 7), 0);
  }
  void open_shared() { open_shared_files(lock_name(), index_name(), path("user.dic")); }
  // The same files in an instance of its own, which stays current.
  void open_shared_in_second_instance() {
    // From here on calls act on the new instance, so a test that needs the first one again must
    // have saved its pointer before and switch back with SETMOLBAGV.
    ASSERT_EQ(REGMOLBA("SECOND"), 0);
    ASSERT_EQ(LOCINTREEX(12, 5, 12, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    open_shared();
  }

  std::string lock_name() const { return path("lock.dat"); }
  std::string index_name() const { return path("shared.idx"); }

  // Whether another handle of the lock file finds the byte taken.
  bool byte_is_locked(std::uint64_t offset) {
    // The probe is opened on first use and kept for the later calls of the same test.
    if (probe_ == platform::kNoFile) {
      EXPECT_EQ(
          platform::host_files().open(lock_name(), platform::Access::read_write, platform::Share::deny_none, probe_),
          0);
    }
    // The only way to ask is to try: a refusal means another handle has the byte, and a success is
    // undone at once so that the probe never stands in the way of the next lock. This works inside
    // one process because the locks belong to the handle.
    if (platform::host_files().lock_byte(probe_, offset) != 0) return true;
    platform::host_files().unlock_byte(probe_, offset);
    return false;
  }

  std::string last_error_box() {
    // Boxes from earlier calls are dropped, so the text returned is the one this call put up.
    boxes_.shown.clear();
    EXPECT_EQ(VIEWMOLBAERROR(nullptr), 1);
    return boxes_.shown.empty() ? "" : boxes_.shown.back().text;
  }

  platform::FileHandle probe_ = platform::kNoFile;
};

struct LockCase {
  const char* what;
  std::int16_t file;
  // A file position, from which the lock number is derived. An index divides by its node size of
  // 1536, a fixed-length file by its record length of 30, and a variable file uses the position as
  // it is. An index node lock adds 32, so node position 3 * 1536 gives 35 while record position
  // 4608 gives 3.
  std::uint32_t position;
  bool record;  // _DLOCK rather than a node lock
  std::uint64_t offset;
};

TEST_F(LocksTest, EachLockTakesItsByteInTheLockFile) {
  // Position 12 as a node lock is the header lock, and position 0 as a record lock is the space
  // lock. In an index both fall on byte 1 << 24; in a variable file they stay apart, at 12 and 0.
  const LockCase cases[] = {
      {"index node", kIndex, 3 * 1536, false, (1u << 24) | 35},
      {"index header lock", kIndex, 12, false, 1u << 24},
      {"index space lock", kIndex, 0, true, 1u << 24},
      {"index record", kIndex, 4608, true, (1u << 24) | 3},
      {"variable-file node", kUser, 1034, false, (2u << 24) | 1034},
      {"variable-file header lock", kUser, 12, false, (2u << 24) | 12},
      {"variable-file space lock", kUser, 0, true, 2u << 24},
      {"variable-file record", kUser, 512, true, (2u << 24) | 512},
      // Lock numbers from 2^24 on would carry into the file number's bits.
      {"variable-file record past 16 MiB", kUser, (1u << 24) | 512, true, (3ull << 32) | (1u << 24) | 512},
      {"variable-file node past 16 MiB", kUser, (1u << 24) | 12, false, (3ull << 32) | (1u << 24) | 12},
      {"fixed-length record 2^24", kLockFile, 30u << 24, true, (1ull << 32) | (1u << 24)},
      {"fixed-length record", kLockFile, 300, true, 10},
      {"fixed-length space lock", kLockFile, 0, true, 0},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.what);
    FileControlBlock& file = slot(c.file);
    // The byte must be free beforehand, or the check after locking would prove nothing.
    ASSERT_FALSE(byte_is_locked(c.offset));
    ASSERT_EQ(c.record ? molbawin::lock_record(c.position, file) : molbawin::lock_node(c.position, file), 0);
    EXPECT_TRUE(byte_is_locked(c.offset));
    ASSERT_EQ(c.record ? molbawin::unlock_record(c.position, file) : molbawin::unlock_node(c.position, file), 0);
    EXPECT_FALSE(byte_is_locked(c.offset));
  }
}

TEST_F(LocksTest, LockOffsetsKeepTheirBytesWhereTheyFitAndNeverMeetOthers) {
  struct Offset {
    std::int16_t file;
    std::uint32_t n;
    std::uint64_t expected;
  };
  // A file number up to 255 with a lock number below 2^24 gives (file << 24) | n, at most
  // 0xFFFFFFFF. Anything larger gives ((file + 1) << 32) | n, which starts at 2^32, so the two
  // forms cannot meet. File 256 with lock 5 therefore becomes (257 << 32) | 5.
  const Offset offsets[] = {
      {0, 0, 0},
      {1, 32, (1u << 24) | 32},
      {255, 0xFFFFFF, 0xFFFFFFFFu},
      {0, 1u << 24, (1ull << 32) | (1u << 24)},
      {1, (1u << 24) | 32, (2ull << 32) | (1u << 24) | 32},
      {2, 0xFFFFFFFFu, (3ull << 32) | 0xFFFFFFFFu},
      {256, 5, (257ull << 32) | 5},
      {32767, 0, 32768ull << 32},
  };
  std::set<std::uint64_t> seen;
  for (const Offset& o : offsets) {
    SCOPED_TRACE(std::to_string(o.file) + ":" + std::to_string(o.n));
    EXPECT_EQ(molbawin::lock_offset(o.file, o.n), o.expected);
    // The insertion fails if two different pairs of file and lock number came out at the same
    // offset.
    EXPECT_TRUE(seen.insert(molbawin::lock_offset(o.file, o.n)).second);
  }
}

// Record 2^24 of the lock file (30-byte records) once took the index's header lock.
TEST_F(LocksTest, ARecordPastSixteenMebibytesLeavesAnotherFilesHeaderLockAlone) {
  molbawin::IsamInstance* first = molbawin::current_instance();
  open_shared_in_second_instance();
  molbawin::IsamInstance* second = molbawin::current_instance();

  SETMOLBAGV(first);
  ASSERT_EQ(molbawin::lock_header(slot(kIndex)), 0);
  SETMOLBAGV(second);
  // Position 30 << 24 is record 2^24 of file 0, whose byte is (1 << 32) | (1 << 24). The index's
  // header lock is at 1 << 24, so this succeeds while the first instance holds the header.
  EXPECT_EQ(molbawin::lock_record(30u << 24, *molbawin::current().slot(kLockFile)), 0);
  // The refusal shows that the first instance's header lock is still in force after the record
  // lock was granted.
  EXPECT_EQ(molbawin::lock_header(*molbawin::current().slot(kIndex)), 50);
  EXPECT_EQ(molbawin::unlock_record(30u << 24, *molbawin::current().slot(kLockFile)), 0);
  SETMOLBAGV(first);
  EXPECT_EQ(molbawin::unlock_header(slot(kIndex)), 0);
}

TEST_F(LocksTest, HeaderLockSurvivesTheSpaceLockOnTheSameByte) {
  FileControlBlock& index = slot(kIndex);
  ASSERT_EQ(molbawin::lock_header(index), 0);
  ASSERT_EQ(molbawin::lock_space(index), 0);
  // Freeing the space lock must not give the shared byte back while the header lock is held, or
  // another program could take the header in the middle of the call.
  ASSERT_EQ(molbawin::unlock_space(index), 0);
  EXPECT_TRUE(byte_is_locked(1u << 24));
  ASSERT_EQ(molbawin::unlock_header(index), 0);
  EXPECT_FALSE(byte_is_locked(1u << 24));
}

TEST_F(LocksTest, ExclusiveFilesNeverTouchTheLockFile) {
  ASSERT_EQ(LOCCREDAT(3, path("alone.dat").c_str(), 30, 0, 0), 0);
  // The counters are read after the file is created, so only the calls below can change them.
  const int locks = faults_.calls.locks;
  const int unlocks = faults_.calls.unlocks;
  FileControlBlock& file = slot(3);
  EXPECT_EQ(molbawin::lock_node(150, file), 0);
  EXPECT_EQ(molbawin::lock_record(150, file), 0);
  EXPECT_EQ(molbawin::lock_header(file), 0);
  EXPECT_EQ(LOCLOKREC(3, 2, 150), 0);
  EXPECT_EQ(LOCLOKREC(3, 0, 150), 0);
  EXPECT_EQ(molbawin::unlock_record(150, file), 0);
  EXPECT_EQ(faults_.calls.locks, locks);
  EXPECT_EQ(faults_.calls.unlocks, unlocks);
  EXPECT_EQ(LOCCLSFIL(3, 0), 0);
}

// The fault layer refuses the first refusals lock or unlock calls, and the call must then return
// expected. Only lock calls are counted in attempts, so the unlock cases expect 0.
struct RefusalCase {
  const char* what;
  int refusals;
  bool unlocking;
  std::int16_t (*call)(FileControlBlock&);
  std::int16_t expected;
  int attempts;
};

TEST_F(LocksTest, RefusedLocksAreRetriedOrReported) {
  // Node and space locks are tried up to 3002 times: 3001 refusals still end in success, and 3002
  // give error 50. A record lock is tried once and reports 42 immediately, leaving it to the
  // caller to try again.
  const RefusalCase cases[] = {
      {"node lock, refused once", 1, false, [](FileControlBlock& f) { return molbawin::lock_node(3072, f); }, 0, 2},
      {"space lock, refused 3001 times", 3001, false, [](FileControlBlock& f) { return molbawin::lock_space(f); }, 0,
       3002},
      {"node lock, refused on every attempt", 3002, false,
       [](FileControlBlock& f) { return molbawin::lock_node(7680, f); }, 50, 3002},
      {"record lock, refused once", 1, false, [](FileControlBlock& f) { return molbawin::lock_record(4608, f); }, 42,
       1},
      {"node unlock", 1, true, [](FileControlBlock& f) { return molbawin::unlock_node(6144, f); }, 51, 0},
      {"record unlock", 1, true, [](FileControlBlock& f) { return molbawin::unlock_record(6144, f); }, 41, 0},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    FileControlBlock& index = slot(kIndex);
    if (c.unlocking) {
      faults_.unlock_refusal.times = c.refusals;
    } else {
      faults_.lock_refusal.times = c.refusals;
    }
    const int attempts = faults_.calls.locks;
    EXPECT_EQ(c.call(index), c.expected);
    EXPECT_EQ(faults_.calls.locks - attempts, c.attempts);
    // Refusals left over from one case must not reach the next one or the checks after the loop.
    faults_.lock_refusal.times = 0;
    faults_.unlock_refusal.times = 0;
    // A case that succeeds has no error to look at, and its lock stays held until it is freed
    // after the loop.
    if (c.expected == 0) continue;
    EXPECT_EQ(ERRMOLBA(), c.expected);
    EXPECT_EQ(SIOMOLBA(), 33);
    EXPECT_EQ(last_error_box(), "Error #" + std::to_string(c.expected) + "\n" + molbawin::message_text(c.expected));
  }
  EXPECT_EQ(molbawin::unlock_node(3072, slot(kIndex)), 0);
  EXPECT_EQ(molbawin::unlock_space(slot(kIndex)), 0);
  // Node position 3072 is lock 2 + 32 = 34 of file 1.
  EXPECT_FALSE(byte_is_locked((1u << 24) | 34));
  EXPECT_EQ(molbawin::unlock_record(4608, slot(kIndex)), 41);  // never taken
}

TEST_F(LocksTest, RecordLockRequestsCheckTheirPosition) {
  EXPECT_EQ(LOCLOKREC(kUser, 2, 0), 29);
  EXPECT_EQ(LOCLOKREC(kUser, 2, 543), 30);
  EXPECT_EQ(last_error_box(), "Error #30\n drn exceeds logical end of file ");
  // Another program has moved the logical end meanwhile: the header is read again once.
  std::vector<std::uint8_t> bytes = read_file(path("user.dic"));
  // Offset 8 is where the header on disk keeps numrec. Position 543 was past the old end but lies
  // below 600, so the request succeeds only if the header is read again.
  put32(bytes, 8, 600);
  write_file(path("user.dic"), bytes);
  EXPECT_EQ(LOCLOKREC(kUser, 2, 543), 0);
  EXPECT_EQ(slot(kUser).header.numrec, 600u);
  EXPECT_EQ(LOCLOKREC(kUser, 18, 0), 0);  // freeing everything needs no position
}

TEST_F(LocksTest, LockTableFollowsAModel) {
  // The model holds one entry for each file and position. Locking a position twice adds nothing,
  // so a single unlock must remove it from the table as well.
  std::set<std::pair<std::int16_t, std::uint32_t>> held;
  // The fixed seed makes a failing step come back on every run.
  std::mt19937 random(3);
  const std::int16_t files[] = {kLockFile, kIndex, kUser};
  for (int step = 0; step < 600; ++step) {
    const std::int16_t file = files[random() % 3];
    const auto position = static_cast<std::uint32_t>(1 + random() % 140);
    const int action = static_cast<int>(random() % 10);
    if (action < 6) {
      ASSERT_EQ(LOCLOKREC(file, 2, position), 0);
      held.insert({file, position});
      // Several positions can share a byte: 30 to 59 of the lock file all use byte 1, and every
      // index position drawn here uses lock 0. So the byte is checked only after locking; after an
      // unlock another position may still hold it.
      EXPECT_TRUE(byte_is_locked(molbawin::lock_offset(file, position / (file == kLockFile ? 30
                                                                         : file == kIndex  ? 1536
                                                                                           : 1))));
    } else if (action < 9) {
      // Freeing a lock that is not held would return 41, so an empty model skips the step.
      if (held.empty()) continue;
      auto chosen = held.begin();
      std::advance(chosen, static_cast<long>(random() % held.size()));
      ASSERT_EQ(LOCLOKREC(chosen->first, 0, chosen->second), 0);
      held.erase(chosen);
    } else {
      ASSERT_EQ(LOCLOKREC(file, 18, 0), 0);
      std::erase_if(held, [file](const auto& entry) { return entry.first == file; });
    }
    // Every file is checked after each step, not just the one touched, so a call that removes
    // another file's entry is noticed.
    for (std::int16_t f : files) {
      for (std::uint32_t p = 1; p <= 140; p += 13) {
        const bool in_table = molbawin::check_record_lock(f, molbawin::kKindWrite, p) == 0;
        ASSERT_EQ(in_table, held.count({f, p}) == 1) << "step " << step << " file " << f << " position " << p;
      }
    }
  }
  // Each bucket lists its entries in position order, and its tail is the last of them.
  for (const molbawin::LockBucket& bucket : instance().lock_table) {
    // In an empty bucket this stays null, and the tail must then be null too.
    const molbawin::LockEntry* last = nullptr;
    for (const molbawin::LockEntry* entry = bucket.head; entry != nullptr; entry = entry->next) {
      if (last != nullptr) {
        EXPECT_LE(last->position, entry->position);
      }
      last = entry;
    }
    EXPECT_EQ(bucket.tail, last);
  }
  EXPECT_EQ(LOCLOKREC(kUser, 4, 512), 0);  // a read lock is only noted
  EXPECT_FALSE(byte_is_locked((2u << 24) | 512));
  EXPECT_EQ(molbawin::check_record_lock(kUser, molbawin::kKindRead, 512), 0);
  EXPECT_EQ(molbawin::check_record_lock(kUser, molbawin::kKindWrite, 512), 57);
  EXPECT_EQ(LOCLOKREC(kUser, 2, 512), 0);  // upgraded to a write lock
  EXPECT_TRUE(byte_is_locked((2u << 24) | 512));
  EXPECT_EQ(LOCLOKREC(kUser, 11, 512), 0);  // and the write lock covers reading
  EXPECT_EQ(molbawin::check_record_lock(kUser, molbawin::kKindWrite, 512), 0);
  EXPECT_EQ(LOCLOKREC(kUser, 0, 512), 0);
  EXPECT_FALSE(byte_is_locked((2u << 24) | 512));
  EXPECT_EQ(LOCLOKREC(kUser, 0, 512), 41);  // nothing left to free
  // By hand: 514 * 11737 + 3731 = 6036549, which is 7237 modulo 65536 and so bucket 5.
  EXPECT_EQ(molbawin::lock_bucket(2, 512), ((2 + 512) * 11737 + 3731) % 65536 % 16);
  // File number and position are both cut to 16 bits before they are added: -1 counts as 0xFFFF
  // and 0x1FFFF loses its top bit. The result is bucket 1.
  EXPECT_EQ(molbawin::lock_bucket(-1, 0x1FFFF), static_cast<std::uint16_t>((0xFFFF + 0xFFFF) * 11737 + 3731) % 16);
}

TEST_F(LocksTest, TwoInstancesOfOneProcessExcludeEachOther) {
  molbawin::IsamInstance* first = molbawin::current_instance();
  open_shared_in_second_instance();
  molbawin::IsamInstance* second = molbawin::current_instance();

  SETMOLBAGV(first);
  ASSERT_EQ(LOCLOKREC(kUser, 2, 512), 0);
  ASSERT_EQ(molbawin::lock_header(slot(kIndex)), 0);
  SETMOLBAGV(second);
  // Each instance opened the lock file for itself, so the byte taken through one handle is refused
  // to the other although the process is the same.
  EXPECT_EQ(LOCLOKREC(kUser, 2, 512), 42);
  EXPECT_EQ(SIOMOLBA(), 33);
  EXPECT_EQ(molbawin::lock_header(*molbawin::current().slot(kIndex)), 50);
  SETMOLBAGV(first);
  ASSERT_EQ(LOCLOKREC(kUser, 0, 512), 0);
  ASSERT_EQ(molbawin::unlock_header(slot(kIndex)), 0);
  SETMOLBAGV(second);
  EXPECT_EQ(LOCLOKREC(kUser, 2, 512), 0);
  EXPECT_EQ(molbawin::lock_header(slot(kIndex)), 0);
  // Closing the lock file gives every lock of the instance back.
  ASSERT_EQ(LOCCLSFIL(kLockFile, 0), 0);
  SETMOLBAGV(first);
  EXPECT_EQ(LOCLOKREC(kUser, 2, 512), 0);
  EXPECT_EQ(molbawin::lock_header(slot(kIndex)), 0);
}

// A call ended by an internal error frees the node, header and space locks it had taken; the
// record locks the client holds stay.
TEST_F(LocksTest, AnInternalErrorFreesTheLocksItsCallTookAndKeepsTheClients) {
  ASSERT_EQ(LOCLOKREC(kUser, 2, 512), 0);
  // The lambda takes three locks and frees none. internal_error does not return, so giving them
  // back is left to guard_code, which hands the error number on as its result.
  const std::int16_t result = molbawin::guard_code([&]() -> std::int16_t {
    FileControlBlock& index = slot(kIndex);
    EXPECT_EQ(molbawin::lock_node(3 * 1536, index), 0);
    EXPECT_EQ(molbawin::lock_header(index), 0);
    EXPECT_EQ(molbawin::lock_space(slot(kUser)), 0);
    molbawin::internal_error(232);
  });
  EXPECT_EQ(result, 232);
  EXPECT_EQ(ERRMOLBA(), 232);
  boxes_.shown.clear();
  EXPECT_FALSE(byte_is_locked((1u << 24) | 35));
  EXPECT_FALSE(byte_is_locked(1u << 24));
  EXPECT_FALSE(byte_is_locked(2u << 24));
  EXPECT_TRUE(byte_is_locked((2u << 24) | 512));
  // The client's lock must survive in the table as well as in the lock file, or the later unlock
  // would fail with 41.
  EXPECT_EQ(molbawin::check_record_lock(kUser, molbawin::kKindWrite, 512), 0);
  ASSERT_EQ(LOCLOKREC(kUser, 0, 512), 0);
  EXPECT_FALSE(byte_is_locked((2u << 24) | 512));
}

// One end of a pipe pair for each direction between parent and child.
class Channel {
 public:
  // Both pipes have to exist before the fork, so that parent and child inherit the same ones.
  Channel() {
    EXPECT_EQ(pipe(to_child_), 0);
    EXPECT_EQ(pipe(to_parent_), 0);
  }
  ~Channel() {
    for (int fd : {to_child_[0], to_child_[1], to_parent_[0], to_parent_[1]}) close(fd);
  }
  void tell_child(int value) { write_value(to_child_[1], value); }
  int hear_child() { return read_value(to_parent_[0]); }
  void tell_parent(int value) { write_value(to_parent_[1], value); }
  int hear_parent() { return read_value(to_child_[0]); }

 private:
  static void write_value(int fd, int value) {
    // Exit codes from 90 up tell which step of the child failed; this one stands for a pipe that
    // could not be written.
    if (write(fd, &value, sizeof value) != sizeof value) _exit(90);
  }
  static int read_value(int fd) {
    int value = -1;
    // A closed pipe or a short read gives -1, which matches none of the values the test waits for.
    return read(fd, &value, sizeof value) == sizeof value ? value : -1;
  }
  int to_child_[2];
  int to_parent_[2];
};

TEST_F(LocksTest, TwoProcessesShareFilesThroughTheByteLocks) {
  Channel channel;
  // The parent takes the record before the fork, so the child's first request is certain to meet
  // it.
  ASSERT_EQ(LOCLOKREC(kUser, 2, 512), 0);
  ASSERT_EQ(LOCCREDAT(3, path("mine.dat").c_str(), 30, 0, 0x0800), 0);  // open exclusively
  const std::string lock = lock_name(), index = index_name(), user = path("user.dic"), mine = path("mine.dat");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child works with its own instance and its own handles.
    platform::install_file_services(nullptr);
    // After a fork the inherited handles refer to the same open files as the parent's. Locks taken
    // through them would not stand for another program's, so the child starts with no instance and
    // opens everything anew.
    molbawin::make_current(nullptr);
    // The child leaves with _exit on every path, so it never runs the parent's remaining checks or
    // its fixture's teardown.
    if (REGMOLBA("CHILD") != 0 || LOCINTREEX(12, 5, 12, 0, 0, 0, 0, 0, 0, 0, 0) != 0) _exit(91);
    if (LOCOPNFIL(kLockFile, lock.c_str(), 3) != 0 || LOCOPNFIL(kIndex, index.c_str(), 3) != 0 ||
        LOCOPNFIL(kUser, user.c_str(), 7) != 0) {
      _exit(92);
    }
    // The child sends its results in the order in which the parent reads them below; a reply added
    // on one side must be added at the same place on the other.
    channel.tell_parent(LOCLOKREC(kUser, 2, 512));
    channel.tell_parent(SIOMOLBA());
    channel.tell_parent(LOCOPNFIL(3, mine.c_str(), 1));
    channel.tell_parent(LOCOPNFIL(4, index.c_str(), 0));  // exclusive, while others share it
    // The child waits until the parent has freed the record; without this the second request could
    // come too early and be refused.
    if (channel.hear_parent() != 1) _exit(93);
    channel.tell_parent(LOCLOKREC(kUser, 2, 512));
    channel.tell_parent(molbawin::lock_header(*molbawin::current().slot(kIndex)));
    // The child keeps both locks until the parent has tested them from its side.
    if (channel.hear_parent() != 2) _exit(94);
    // The lock file is closed last, as the locks of the other two files are held in it.
    for (std::int16_t file : {kUser, kIndex, kLockFile}) LOCCLSFIL(file, 0);
    _exit(0);
  }
  EXPECT_EQ(channel.hear_child(), 42);  // the parent holds the record
  EXPECT_EQ(channel.hear_child(), 33);
  EXPECT_EQ(channel.hear_child(), 12);  // the parent holds mine.dat exclusively
  EXPECT_EQ(channel.hear_child(), 12);  // the index is open shared here
  ASSERT_EQ(LOCLOKREC(kUser, 0, 512), 0);
  // The record must be free before the child is told to go on.
  channel.tell_child(1);
  EXPECT_EQ(channel.hear_child(), 0);  // now the child has the record ...
  EXPECT_EQ(channel.hear_child(), 0);  // ... and the index's header lock
  EXPECT_EQ(LOCLOKREC(kUser, 2, 512), 42);
  EXPECT_TRUE(byte_is_locked(1u << 24));
  channel.tell_child(2);
  int status = 0;
  // The child has to be gone before the last lock request, which would otherwise race with its
  // closing of the files.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(LOCLOKREC(kUser, 2, 512), 0);  // the child's handles are closed: its locks are gone
  EXPECT_EQ(LOCCLSFIL(3, 0), 0);
}

}  // namespace
}  // namespace file_layer_test
