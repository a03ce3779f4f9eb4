/*
 * Tests the fault-injecting file services against a real file in a temporary directory. Faults are
 * set on the double, calls go through it, and the outcome is checked by the returned error, the
 * bytes in the file and the call counters. Setup and cleanup go straight to host_files(), which
 * the double forwards to by default, so a handle opened by one works with the other, and cleanup
 * uses up no fault and no count. The double is called directly and is not installed as the
 * services in use.
 */
#include "platform/kernel/testing/fault_injecting_file_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/temp_dir.h"

namespace platform {
namespace {

using parlino::testing::TempDir;

// Each test starts with FILE.DAT holding ten digits, open for reading and writing as handle. Each
// digit equals its offset, so a changed byte shows at once where a write landed.
class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("FILE.DAT", "0123456789");
    ASSERT_EQ(host_files().open(path(), Access::read_write, Share::deny_none, handle), 0);
  }
  void TearDown() override { host_files().close(handle); }
  std::string path() const { return dir.path() + "\\FILE.DAT"; }

  TempDir dir;
  FaultInjectingFileServices faulty;
  FileHandle handle = kNoFile;
};

TEST_F(FaultInjectionTest, EachFaultLetsCallsThroughThenFailsItsCount) {
  // One row per fault. call makes a single call of the fault's kind and runs four times, so it has
  // to undo whatever would make a repeat fail.
  struct Case {
    const char* name;
    // A pointer to member, so that the row can be applied to the new double the loop makes for it.
    Fault FaultInjectingFileServices::*fault;
    std::function<int(FaultInjectingFileServices&, FileHandle)> call;
    int default_error;
  };
  const Case cases[] = {
      {"open", &FaultInjectingFileServices::open_failure,
       [this](FaultInjectingFileServices& fs, FileHandle) {
         FileHandle h = kNoFile;
         const int error = fs.open(path(), Access::read_only, Share::deny_none, h);
         // Closed through the host, so that repeated calls leave no handle open and the double
         // sees just the call under test.
         if (error == 0) host_files().close(h);
         return error;
       },
       kDosTooManyOpenFiles},
      {"create", &FaultInjectingFileServices::create_failure,
       [this](FaultInjectingFileServices& fs, FileHandle) {
         FileHandle h = kNoFile;
         const int error = fs.create(dir.path() + "\\NEW.DAT", h);
         if (error == 0) {
           host_files().close(h);
           // Takes the new file away again, so that each call starts without it.
           host_files().remove(dir.path() + "\\NEW.DAT");
         }
         return error;
       },
       kDosTooManyOpenFiles},
      {"read", &FaultInjectingFileServices::read_failure,
       [](FaultInjectingFileServices& fs, FileHandle h) {
         char buffer[4];
         return fs.read_at(h, 0, buffer, 4).error;
       },
       kDosReadFault},
      {"write", &FaultInjectingFileServices::write_failure,
       [](FaultInjectingFileServices& fs, FileHandle h) { return fs.write_at(h, 0, "0", 1).error; }, kDosWriteFault},
      {"commit", &FaultInjectingFileServices::commit_failure,
       [](FaultInjectingFileServices& fs, FileHandle h) { return fs.commit(h); }, kDosWriteFault},
      {"directory commit", &FaultInjectingFileServices::directory_commit_failure,
       [this](FaultInjectingFileServices& fs, FileHandle) { return fs.commit_directory_entry(path()); },
       kDosWriteFault},
      {"remove", &FaultInjectingFileServices::remove_failure,
       [this](FaultInjectingFileServices& fs, FileHandle) {
         // Written anew for each call, because a remove that went through has deleted it.
         dir.write("VICTIM.DAT", "v");
         return fs.remove(dir.path() + "\\VICTIM.DAT");
       },
       kDosAccessDenied},
      {"exists", &FaultInjectingFileServices::exists_failure,
       [this](FaultInjectingFileServices& fs, FileHandle) { return fs.exists(path()); }, kDosTooManyOpenFiles},
      {"lock", &FaultInjectingFileServices::lock_refusal,
       [](FaultInjectingFileServices& fs, FileHandle h) {
         const int error = fs.lock_byte(h, 9);
         // Gives the byte back, so that the next call that goes through can lock it again.
         if (error == 0) host_files().unlock_byte(h, 9);
         return error;
       },
       kDosLockViolation},
  };
  for (const Case& c : cases) {
    FaultInjectingFileServices fs;
    Fault& fault = fs.*c.fault;
    EXPECT_EQ(fault.error, c.default_error) << c.name;
    // With after 1 and times 2, the first call goes through, the second and third fail, and the
    // fourth shows that the fault has switched itself off.
    fault.after = 1;
    fault.times = 2;
    EXPECT_EQ(c.call(fs, handle), 0) << c.name;
    EXPECT_EQ(c.call(fs, handle), c.default_error) << c.name;
    EXPECT_EQ(c.call(fs, handle), c.default_error) << c.name;
    EXPECT_EQ(c.call(fs, handle), 0) << c.name;
    EXPECT_EQ(fault.times, 0) << c.name;
  }
  // Holds even though the write row let two writes through, since these put 0 over the 0 already
  // there.
  EXPECT_EQ(dir.read("FILE.DAT"), "0123456789");
}

TEST_F(FaultInjectionTest, InjectedFailuresLeaveTheFileAlone) {
  // The first write uses up one seek failure and the read the other, as both kinds share this
  // fault. The first write returns before write_failure is asked, so that one is still there for
  // the second write.
  faulty.seek_failure.times = 2;
  faulty.write_failure.times = 1;
  faulty.remove_failure.times = 1;
  IoResult r = faulty.write_at(handle, 0, "XX", 2);
  EXPECT_EQ(r.failed_at, IoStage::seek);
  EXPECT_EQ(r.moved, 0u);
  char buffer[4] = {};
  r = faulty.read_at(handle, 0, buffer, 4);
  EXPECT_EQ(r.error, kDosInvalidFunction);
  EXPECT_EQ(r.failed_at, IoStage::seek);
  r = faulty.write_at(handle, 0, "XX", 2);
  EXPECT_EQ(r.failed_at, IoStage::transfer);
  EXPECT_EQ(r.moved, 0u);
  EXPECT_EQ(faulty.remove(path()), kDosAccessDenied);
  EXPECT_EQ(dir.read("FILE.DAT"), "0123456789");
  // Failed calls count too: neither write nor the read reached the file, yet they are in the
  // counters.
  EXPECT_EQ(faulty.calls.writes, 2);
  EXPECT_EQ(faulty.calls.reads, 1);
  EXPECT_EQ(faulty.calls.removes, 1);
}

TEST_F(FaultInjectionTest, ShortTransfersMoveTheFirstHalf) {
  // Half of 5 rounds down to 2, so ab lands at offsets 2 and 3 and the 4 after them stays. No
  // error is reported; moved alone tells that the write was short.
  faulty.short_write.times = 1;
  IoResult r = faulty.write_at(handle, 2, "abcde", 5);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.moved, 2u);
  EXPECT_EQ(dir.read("FILE.DAT"), "01ab456789");

  faulty.short_read.times = 1;
  // With an error set, the first half still arrives together with it, so the caller gets 5 good
  // bytes and a failure.
  faulty.short_read.error = kDosReadFault;
  char buffer[10] = {};
  r = faulty.read_at(handle, 0, buffer, 10);
  EXPECT_EQ(r.moved, 5u);
  EXPECT_EQ(r.error, kDosReadFault);
  EXPECT_EQ(r.failed_at, IoStage::transfer);
  EXPECT_EQ(std::string(buffer, 5), "01ab4");
  // The fault was set for one call, so the next read is whole again.
  EXPECT_EQ(faulty.read_at(handle, 0, buffer, 10).moved, 10u);
}

TEST_F(FaultInjectionTest, DiskRunsFullAfterItsSpace) {
  // The budget goes from 6 to 4 with the first write, stays there for the overwrite and reaches 0
  // with the third, so the file can grow from 10 to 16 bytes and no further.
  faulty.disk_space = 6;
  EXPECT_EQ(faulty.write_at(handle, 8, "abcd", 4).error, 0);  // grows by 2
  EXPECT_EQ(*faulty.disk_space, 4u);
  EXPECT_EQ(faulty.write_at(handle, 0, "ABCDEFGHIJKL", 12).error, 0);  // overwrites, no growth
  EXPECT_EQ(*faulty.disk_space, 4u);
  IoResult r = faulty.write_at(handle, 12, "wxyz!!", 6);  // 4 fit
  EXPECT_EQ(r.error, kDosDiskFull);
  EXPECT_EQ(r.moved, 4u);
  EXPECT_EQ(r.failed_at, IoStage::transfer);
  EXPECT_EQ(*faulty.disk_space, 0u);
  // Position 20 lies past the allowed end of 16, so nothing is written and the file is not
  // stretched to reach it.
  r = faulty.write_at(handle, 20, "q", 1);
  EXPECT_EQ(r.error, kDosDiskFull);
  EXPECT_EQ(r.moved, 0u);
  EXPECT_EQ(faulty.write_at(handle, 0, "0", 1).error, 0);  // in place still works
  EXPECT_EQ(dir.read("FILE.DAT"), "0BCDEFGHIJKLwxyz");
}

TEST_F(FaultInjectionTest, RefusedUnlockKeepsTheLockAndClosesStillClose) {
  // A second handle on the same file, so that a refused lock on it proves byte 3 is still held
  // through handle.
  FileHandle other = kNoFile;
  ASSERT_EQ(host_files().open(path(), Access::read_write, Share::deny_none, other), 0);
  faulty.unlock_refusal.times = 1;
  EXPECT_EQ(faulty.lock_byte(handle, 3), 0);
  EXPECT_EQ(faulty.unlock_byte(handle, 3), kDosLockViolation);
  EXPECT_EQ(host_files().lock_byte(other, 3), kDosLockViolation);
  EXPECT_EQ(faulty.unlock_byte(handle, 3), 0);
  // Succeeds only because the second unlock went through to the host.
  EXPECT_EQ(host_files().lock_byte(other, 3), 0);

  faulty.close_failure.times = 1;
  EXPECT_EQ(faulty.close(other), kDosGeneralFailure);
  EXPECT_EQ(host_files().close(other), kDosInvalidHandle);  // it is closed nonetheless
  // Locks asked of the host directly are not counted, so two attempts on other do not show here.
  EXPECT_EQ(faulty.calls.locks, 1);
  EXPECT_EQ(faulty.calls.unlocks, 2);
  EXPECT_EQ(faulty.calls.closes, 1);
}

}  // namespace
}  // namespace platform
