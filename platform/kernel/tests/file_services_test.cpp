/*
 * Checks the host's file calls on files in a temporary directory: transfers, error codes, share
 * modes, byte locks and the swapping of the installed services. The calls under test take
 * DOS-style paths, while the directory helper writes and reads the same files by its own route, so
 * that contents can be compared from outside. Cases that involve a second process run a child in
 * lockstep with the parent, and messages over a channel fix who opens, locks or closes first. The
 * fixture closes no handles itself, so the tests do that, and a handle left open would still hold
 * its share and locks.
 */
#include "platform/kernel/file_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/kernel/dos_error.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using parlino::testing::Channel;
using parlino::testing::ChildProcess;
using parlino::testing::TempDir;

// Uses host_files() directly instead of files(), so these tests do not depend on which services
// are installed. googletest builds a new fixture for each test, which gives each one its own
// directory.
class FileServicesTest : public ::testing::Test {
 protected:
  FileServices& fs = host_files();
  TempDir dir;

  // The name keeps its full length, so an embedded NUL reaches the service instead of ending the
  // path early.
  std::string dos(std::string_view name) const { return dir.path() + "\\" + std::string(name); }

  // A failed open is recorded, but the test goes on with whatever handle came back. The deny_none
  // default lets a test hold several handles on one file.
  FileHandle open_ok(std::string_view name, Access access = Access::read_write, Share share = Share::deny_none) {
    FileHandle handle = kNoFile;
    EXPECT_EQ(fs.open(dos(name), access, share, handle), 0) << name;
    return handle;
  }
  // The handle shuts out other opens until it is closed. Tests that need several handles on one
  // file therefore make it with dir.write and call open_ok.
  FileHandle create_ok(std::string_view name) {
    FileHandle handle = kNoFile;
    EXPECT_EQ(fs.create(dos(name), handle), 0) << name;
    return handle;
  }
};

TEST_F(FileServicesTest, PositionedTransfersAndShortReadAtEnd) {
  FileHandle h = create_ok("DATA.DAT");
  const std::string bytes = "0123456789";
  // Ten bytes at offset 4 of an empty file leave a four-byte gap in front and make the size 14.
  IoResult w = fs.write_at(h, 4, bytes.data(), bytes.size());
  EXPECT_EQ(w.error, 0);
  EXPECT_EQ(w.moved, 10u);
  std::uint32_t size = 0;
  EXPECT_EQ(fs.file_size(h, size), 0);
  EXPECT_EQ(size, 14u);

  char buffer[16] = {};
  // Asks for 16 bytes where 14 - 8 = 6 remain. Offset 8 holds the fifth byte written, '4'. A short
  // read is not an error, and neither is the next one, which starts past the end and moves
  // nothing.
  IoResult r = fs.read_at(h, 8, buffer, sizeof buffer);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.moved, 6u);  // meets the end of the file
  EXPECT_EQ(std::string(buffer, r.moved), "456789");
  r = fs.read_at(h, 100, buffer, 4);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.moved, 0u);
  EXPECT_EQ(fs.commit(h), 0);
  EXPECT_EQ(fs.close(h), 0);
  EXPECT_EQ(dir.read("DATA.DAT"), std::string(4, '\0') + bytes);
}

TEST_F(FileServicesTest, FilesEndBeforeFourGibibytes) {
  FileHandle h = create_ok("HUGE.DAT");  // sparse: only the last bytes take room
  const std::string bytes(32, 'z');
  // The largest size allowed is 0xFFFFFFFF, which still fits the 32-bit size. From 0xFFFFFFF0 that
  // leaves room for 15 of the 32 bytes: they are written and counted, and the error reports the
  // rest.
  const IoResult w = fs.write_at(h, 0xFFFFFFF0u, bytes.data(), bytes.size());
  EXPECT_EQ(w.error, kDosDiskFull);
  EXPECT_EQ(w.moved, 15u);
  std::uint32_t size = 0;
  EXPECT_EQ(fs.file_size(h, size), 0);
  EXPECT_EQ(size, 0xFFFFFFFFu);
  EXPECT_EQ(fs.close(h), 0);
}

TEST_F(FileServicesTest, ReadOnlyHandleRefusesWrites) {
  dir.write("RO.DAT", "abc");
  FileHandle h = open_ok("ro.dat", Access::read_only);
  const IoResult w = fs.write_at(h, 0, "x", 1);
  EXPECT_EQ(w.error, kDosAccessDenied);
  EXPECT_EQ(w.moved, 0u);
  char c = 0;
  // The refused write does not spoil the handle: it still reads.
  EXPECT_EQ(fs.read_at(h, 2, &c, 1).moved, 1u);
  EXPECT_EQ(c, 'c');
  EXPECT_EQ(fs.close(h), 0);
  EXPECT_EQ(dir.read("RO.DAT"), "abc");
}

TEST_F(FileServicesTest, PathErrors) {
  // The names on disk are in mixed case and the lookups below in upper case, so a case-sensitive
  // search would give the wrong error for SUB and HERE.TXT.
  std::filesystem::create_directory(dir.file("Sub"));
  dir.write("Here.txt", "1");
  FileHandle h = kNoFile;
  // A missing last part is "file not found"; a missing directory, or a file used as one, is "path
  // not found". Opening a directory is denied. The last entry passes a length of 10 so that the
  // NUL and the X behind it stay in the name.
  const struct {
    std::string path;
    int open_error;
    int exists_error;
  } cases[] = {
      {dos("MISSING.TXT"), kDosFileNotFound, kDosFileNotFound},
      {dos("NODIR\\MISSING.TXT"), kDosPathNotFound, kDosPathNotFound},
      {dos("HERE.TXT\\X"), kDosPathNotFound, kDosPathNotFound},
      {dos("SUB"), kDosAccessDenied, kDosAccessDenied},
      {"", kDosPathNotFound, kDosPathNotFound},
      {dos(std::string("HERE.TXT\0X", 10)), kDosInvalidName, kDosInvalidName},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs.open(c.path, Access::read_only, Share::deny_none, h), c.open_error) << c.path;
    // The one variable serves all cases, so a failed open has to leave it at kNoFile.
    EXPECT_EQ(h, kNoFile);
    EXPECT_EQ(fs.exists(c.path), c.exists_error) << c.path;
  }
  EXPECT_EQ(fs.exists(dos("here.TXT")), 0);
}

// The clash is found whatever the case of the name, and a failed create leaves the caller's handle
// at kNoFile. A missing directory is reported as a path error.
TEST_F(FileServicesTest, CreateRefusesAnExistingFileInAnyCase) {
  FileHandle h = create_ok("New.Idx");
  FileHandle again = kNoFile;
  EXPECT_EQ(fs.create(dos("New.Idx"), again), kDosFileExists);
  EXPECT_EQ(fs.create(dos("NEW.IDX"), again), kDosFileExists);
  EXPECT_EQ(again, kNoFile);
  EXPECT_EQ(fs.create(dos("NODIR\\NEW.IDX"), again), kDosPathNotFound);
  // Created files are exclusive.
  EXPECT_EQ(fs.open(dos("NEW.IDX"), Access::read_only, Share::deny_none, again), kDosSharingViolation);
  EXPECT_EQ(fs.close(h), 0);
}

TEST_F(FileServicesTest, RemoveAndClose) {
  dir.write("GONE.TXT", "1");
  std::filesystem::create_directory(dir.file("Sub"));
  EXPECT_EQ(fs.remove(dos("gone.txt")), 0);
  EXPECT_EQ(fs.exists(dos("GONE.TXT")), kDosFileNotFound);
  EXPECT_EQ(fs.remove(dos("GONE.TXT")), kDosFileNotFound);
  EXPECT_EQ(fs.remove(dos("NODIR\\GONE.TXT")), kDosPathNotFound);
  EXPECT_EQ(fs.remove(dos("SUB")), kDosAccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("Sub")));
  // An open file stays until its last handle is closed.
  dir.write("OPEN.TXT", "1");
  // Even a read-only handle that denies nothing to others is enough to block the removal.
  FileHandle h = open_ok("OPEN.TXT", Access::read_only, Share::deny_none);
  EXPECT_EQ(fs.remove(dos("OPEN.TXT")), kDosSharingViolation);
  EXPECT_EQ(fs.exists(dos("OPEN.TXT")), 0);
  EXPECT_EQ(fs.close(h), 0);
  EXPECT_EQ(fs.remove(dos("OPEN.TXT")), 0);
}

TEST_F(FileServicesTest, UnknownHandlesAreInvalid) {
  // Stands for a number that no open has returned.
  const FileHandle bogus = 987654;
  char c = 0;
  std::uint32_t size = 0;
  const IoResult r = fs.read_at(bogus, 0, &c, 1);
  EXPECT_EQ(r.error, kDosInvalidHandle);
  // Transfers on an unknown handle fail at the seek stage, before any data moves, for reads and
  // writes alike.
  EXPECT_EQ(r.failed_at, IoStage::seek);
  EXPECT_EQ(fs.write_at(bogus, 0, &c, 1).failed_at, IoStage::seek);
  EXPECT_EQ(fs.commit(bogus), kDosInvalidHandle);
  EXPECT_EQ(fs.close(bogus), kDosInvalidHandle);
  EXPECT_EQ(fs.file_size(bogus, size), kDosInvalidHandle);
  EXPECT_EQ(fs.lock_byte(bogus, 0), kDosInvalidHandle);
  EXPECT_EQ(fs.unlock_byte(bogus, 0), kDosInvalidHandle);
  FileHandle h = create_ok("ONCE.DAT");
  EXPECT_EQ(fs.close(h), 0);
  // A closed handle is as invalid as one that never existed, so a second close is reported and not
  // ignored.
  EXPECT_EQ(fs.close(h), kDosInvalidHandle);
}

// The share held by the first open, the share asked for by the second, and the result of that
// second open.
struct ShareCase {
  Share first;
  Share second;
  int expected;
};
// All four pairs of the two modes: only deny_none with deny_none lets both handles exist, and the
// order of the two makes no difference.
const ShareCase kShareCases[] = {
    {Share::exclusive, Share::exclusive, kDosSharingViolation},
    {Share::exclusive, Share::deny_none, kDosSharingViolation},
    {Share::deny_none, Share::exclusive, kDosSharingViolation},
    {Share::deny_none, Share::deny_none, kDosOk},
};

TEST_F(FileServicesTest, ShareModesWithinOneProcess) {
  dir.write("SHARED.DAT", "s");
  for (const ShareCase& c : kShareCases) {
    // The second open's access varies while the expected result stays the same, because the share
    // modes alone decide.
    for (Access access : {Access::read_write, Access::read_only}) {
      FileHandle first = open_ok("SHARED.DAT", Access::read_write, c.first);
      FileHandle second = kNoFile;
      // The other spelling must lead to the same file, or the conflict would go unnoticed.
      EXPECT_EQ(fs.open(dos("shared.dat"), access, c.second, second), c.expected);
      if (second != kNoFile) {
        EXPECT_EQ(fs.close(second), 0);
      }
      EXPECT_EQ(fs.close(first), 0);
      // Closing frees the file for any open.
      second = open_ok("SHARED.DAT", Access::read_write, Share::exclusive);
      EXPECT_EQ(fs.close(second), 0);
    }
  }
}

TEST_F(FileServicesTest, ShareModesAcrossProcesses) {
  dir.write("SHARED.DAT", "s");
  for (const ShareCase& c : kShareCases) {
    // The child starts before the parent opens the file, so it has nothing of the parent's to
    // inherit and its result comes from the conflict between two processes. Each receive in the
    // child waits for the parent's next step: first the open, then the close.
    ChildProcess child([&](Channel& parent) {
      parent.receive();  // the parent holds its open
      FileHandle h = kNoFile;
      const int shared = host_files().open(dos("SHARED.DAT"), Access::read_only, c.second, h);
      // A handle kept here would make the child's own exclusive open below fail.
      if (shared == kDosOk) host_files().close(h);
      parent.send(shared);
      parent.receive();  // the parent has closed
      parent.send(host_files().open(dos("SHARED.DAT"), Access::read_write, Share::exclusive, h));
    });
    FileHandle first = open_ok("SHARED.DAT", Access::read_write, c.first);
    child.channel().send(1);
    EXPECT_EQ(child.channel().receive(), c.expected);
    EXPECT_EQ(fs.close(first), 0);
    child.channel().send(2);
    EXPECT_EQ(child.channel().receive(), kDosOk);
    EXPECT_EQ(child.wait(), 0);
  }
}

TEST_F(FileServicesTest, ForkedChildrenInheritNoHandles) {
  dir.write("PARENT.DAT", "p");
  // Opened and locked before the fork, unlike in the test above, so the child starts with a copy
  // of the parent's state.
  FileHandle h = open_ok("PARENT.DAT", Access::read_write, Share::exclusive);
  ASSERT_EQ(fs.lock_byte(h, 5), 0);
  ChildProcess child([&](Channel& parent) {
    char c = 0;
    // The same handle number must mean nothing in the child, while the parent's exclusive share
    // still keeps the child out.
    parent.send(host_files().read_at(h, 0, &c, 1).error);
    FileHandle mine = kNoFile;
    parent.send(host_files().open(dos("PARENT.DAT"), Access::read_only, Share::deny_none, mine));
    parent.receive();  // the parent has closed its handle
    parent.send(host_files().open(dos("PARENT.DAT"), Access::read_write, Share::exclusive, mine));
    parent.send(host_files().lock_byte(mine, 5));
  });
  EXPECT_EQ(child.channel().receive(), kDosInvalidHandle);
  EXPECT_EQ(child.channel().receive(), kDosSharingViolation);
  EXPECT_EQ(fs.close(h), 0);
  child.channel().send(1);
  // Had the child kept its copy of the parent's handle, share and lock would outlive the close.
  EXPECT_EQ(child.channel().receive(), kDosOk);
  EXPECT_EQ(child.channel().receive(), kDosOk);
  EXPECT_EQ(child.wait(), 0);
}

TEST_F(FileServicesTest, ByteLocksBelongToTheirHandle) {
  dir.write("LOCKS.DAT", "");
  FileHandle a = open_ok("LOCKS.DAT");
  FileHandle b = open_ok("LOCKS.DAT");
  // This handle takes no lock. It is there to be closed while another handle holds one.
  FileHandle c = open_ok("LOCKS.DAT");
  const std::uint32_t far = 0x05000020;  // beyond the end, as lock offsets usually are
  EXPECT_EQ(fs.lock_byte(a, far), 0);
  EXPECT_EQ(fs.lock_byte(b, far), kDosLockViolation);
  EXPECT_EQ(fs.lock_byte(a, far), kDosLockViolation);    // not re-entrant
  // b keeps this byte until its close, which has to free far and far + 1 together; a then takes
  // both.
  EXPECT_EQ(fs.lock_byte(b, far + 1), 0);                // neighbours are separate
  EXPECT_EQ(fs.unlock_byte(b, far), kDosLockViolation);  // not b's to free
  // Closing another handle of the file keeps a's lock (classic POSIX locks would drop it).
  EXPECT_EQ(fs.close(c), 0);
  EXPECT_EQ(fs.lock_byte(b, far), kDosLockViolation);
  EXPECT_EQ(fs.unlock_byte(a, far), 0);
  EXPECT_EQ(fs.unlock_byte(a, far), kDosLockViolation);
  EXPECT_EQ(fs.lock_byte(b, far), 0);
  // Closing the holder frees its locks.
  EXPECT_EQ(fs.close(b), 0);
  EXPECT_EQ(fs.lock_byte(a, far), 0);
  EXPECT_EQ(fs.lock_byte(a, far + 1), 0);
  EXPECT_EQ(fs.close(a), 0);
}

TEST_F(FileServicesTest, ByteLocksPastFourGibibytesAreTheirOwn) {
  dir.write("LOCKS.DAT", "");
  FileHandle a = open_ok("LOCKS.DAT");
  FileHandle b = open_ok("LOCKS.DAT");
  const std::uint64_t low = 0x00000020;
  // 0x100000020 has the same low 32 bits as 0x20. If offsets were cut to 32 bits, b's lock would
  // clash with a's.
  const std::uint64_t high = (std::uint64_t{1} << 32) | low;
  EXPECT_EQ(fs.lock_byte(a, low), 0);
  EXPECT_EQ(fs.lock_byte(b, high), 0);
  EXPECT_EQ(fs.lock_byte(a, high), kDosLockViolation);
  bool locked = false;
  EXPECT_EQ(fs.byte_locked_elsewhere(a, high, locked), 0);
  EXPECT_TRUE(locked);
  EXPECT_EQ(fs.unlock_byte(b, high), 0);
  EXPECT_EQ(fs.byte_locked_elsewhere(a, high, locked), 0);
  EXPECT_FALSE(locked);
  EXPECT_EQ(fs.close(a), 0);
  EXPECT_EQ(fs.close(b), 0);
}

// The entry can be committed while the file is still open. A directory is accepted with or without
// a trailing backslash, but the directory that holds the entry must exist.
TEST_F(FileServicesTest, DirectoryEntriesAreCommittedInTheirDirectory) {
  FileHandle h = create_ok("NEW.DAT");
  EXPECT_EQ(fs.commit_directory_entry(dos("NEW.DAT")), 0);
  EXPECT_EQ(fs.close(h), 0);
  std::filesystem::create_directory(dir.file("SUB"));
  EXPECT_EQ(fs.commit_directory_entry(dos("SUB")), 0);
  EXPECT_EQ(fs.commit_directory_entry(dos("SUB") + "\\"), 0);
  EXPECT_EQ(fs.commit_directory_entry(dos("MISSING") + "\\NEW.DAT"), kDosPathNotFound);
  EXPECT_EQ(fs.commit_directory_entry(""), kDosPathNotFound);
}

TEST_F(FileServicesTest, AProbeSeesOnlyOtherHandlesLocks) {
  dir.write("PROBE.DAT", "");
  FileHandle a = open_ok("PROBE.DAT");
  FileHandle b = open_ok("PROBE.DAT");
  const std::uint32_t far = 0x02001FE9;
  // Starts as true so that the first check shows that the call itself sets it to false.
  bool locked = true;
  EXPECT_EQ(fs.byte_locked_elsewhere(b, far, locked), 0);
  EXPECT_FALSE(locked);
  ASSERT_EQ(fs.lock_byte(a, far), 0);
  EXPECT_EQ(fs.byte_locked_elsewhere(b, far, locked), 0);
  EXPECT_TRUE(locked);
  EXPECT_EQ(fs.byte_locked_elsewhere(a, far, locked), 0);
  EXPECT_FALSE(locked) << "a holder's own lock is no obstacle to it";
  EXPECT_EQ(fs.byte_locked_elsewhere(b, far + 1, locked), 0);
  EXPECT_FALSE(locked);
  // Probing takes nothing: the holder can free the byte, another handle can take it.
  ASSERT_EQ(fs.unlock_byte(a, far), 0);
  EXPECT_EQ(fs.byte_locked_elsewhere(b, far, locked), 0);
  EXPECT_FALSE(locked);
  EXPECT_EQ(fs.lock_byte(b, far), 0);
  EXPECT_EQ(fs.byte_locked_elsewhere(b + 1000, far, locked), kDosInvalidHandle);
  EXPECT_EQ(fs.close(b), 0);
  EXPECT_EQ(fs.close(a), 0);
}

// A lock on a read-only handle has to shut out other handles too, although POSIX fcntl grants an
// exclusive lock only on a descriptor open for writing.
TEST_F(FileServicesTest, ReadOnlyHandlesExcludeEachOther) {
  dir.write("INDEX.IDX", "");
  FileHandle a = open_ok("INDEX.IDX", Access::read_only);
  FileHandle b = open_ok("INDEX.IDX", Access::read_only);
  EXPECT_EQ(fs.lock_byte(a, 7), 0);
  EXPECT_EQ(fs.lock_byte(b, 7), kDosLockViolation);
  EXPECT_EQ(fs.close(a), 0);
  EXPECT_EQ(fs.lock_byte(b, 7), 0);
  EXPECT_EQ(fs.close(b), 0);
}

TEST_F(FileServicesTest, ByteLocksAcrossProcesses) {
  dir.write("LOCKS.DAT", "");
  // The child sends the result of its open first, so the parent takes its lock only when both
  // handles exist. The numbers sent afterwards carry no meaning; they only release the next step.
  ChildProcess child([&](Channel& parent) {
    FileHandle h = kNoFile;
    parent.send(host_files().open(dos("LOCKS.DAT"), Access::read_only, Share::deny_none, h));
    parent.receive();  // the parent holds byte 100
    parent.send(host_files().lock_byte(h, 100));
    parent.send(host_files().lock_byte(h, 101));
    parent.receive();  // the parent has unlocked
    parent.send(host_files().lock_byte(h, 100));
    // Waiting here keeps the child's locks in place while the parent tries byte 101. Without it
    // the child could close first and the parent's attempt would succeed.
    parent.receive();  // the parent tries byte 101 while the child holds it
    parent.send(host_files().close(h));
  });
  EXPECT_EQ(child.channel().receive(), kDosOk);
  FileHandle h = open_ok("LOCKS.DAT");
  EXPECT_EQ(fs.lock_byte(h, 100), 0);
  child.channel().send(1);
  EXPECT_EQ(child.channel().receive(), kDosLockViolation);
  EXPECT_EQ(child.channel().receive(), kDosOk);
  EXPECT_EQ(fs.unlock_byte(h, 100), 0);
  child.channel().send(2);
  EXPECT_EQ(child.channel().receive(), kDosOk);
  EXPECT_EQ(fs.lock_byte(h, 101), kDosLockViolation);
  child.channel().send(3);
  EXPECT_EQ(child.channel().receive(), kDosOk);  // the child's close frees 100 and 101
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(fs.lock_byte(h, 100), 0);
  EXPECT_EQ(fs.lock_byte(h, 101), 0);
  EXPECT_EQ(fs.close(h), 0);
}

TEST(FileServicesInstall, InstallReturnsThePreviousServices) {
  // Holds only if no earlier test in this process left its own services installed.
  EXPECT_EQ(&files(), &host_files());
  // Fills in the interface so that an object can exist. The test compares only its address, so the
  // return values play no part.
  struct Dummy : FileServices {
    int open(std::string_view, Access, Share, FileHandle&) override { return 1; }
    int create(std::string_view, FileHandle&) override { return 1; }
    IoResult read_at(FileHandle, std::uint32_t, void*, std::size_t) override { return {}; }
    IoResult write_at(FileHandle, std::uint32_t, const void*, std::size_t) override { return {}; }
    int commit(FileHandle) override { return 1; }
    int commit_directory_entry(std::string_view) override { return 1; }
    int close(FileHandle) override { return 1; }
    int remove(std::string_view) override { return 1; }
    int exists(std::string_view) override { return 1; }
    int file_size(FileHandle, std::uint32_t&) override { return 1; }
    int lock_byte(FileHandle, std::uint64_t) override { return 1; }
    int unlock_byte(FileHandle, std::uint64_t) override { return 1; }
    int byte_locked_elsewhere(FileHandle, std::uint64_t, bool&) override { return 1; }
  } dummy;
  EXPECT_EQ(install_file_services(&dummy), &host_files());
  EXPECT_EQ(&files(), &dummy);
  // Null brings the host's services back, and the call still returns the one it replaced. This
  // must happen before dummy goes out of scope, or files() would refer to a dead object.
  EXPECT_EQ(install_file_services(nullptr), &dummy);
  EXPECT_EQ(&files(), &host_files());
}

}  // namespace
}  // namespace platform
