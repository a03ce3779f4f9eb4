/*
 * Tests install_file, which copies a plain file or expands a gzip one into a destination
 * directory, and find_file_destination, which names the directories to use. An install is judged
 * by its flags, by the destination's bytes and often by the names left beside it, so that a
 * forgotten temporary file shows up. Failures are staged with a FaultInjectingFileServices put in
 * use or with failing memory allocations. Both reach beyond the test's own objects, so they must
 * be taken back after the call.
 */
#include "platform/kernel/file_install.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "platform/kernel/movable_memory.h"
#include "platform/kernel/testing/fault_injecting_file_services.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using parlino::testing::TempDir;

// Compresses in a single deflate call. Window bits of 15 + 16 ask zlib for a gzip header and
// trailer, and deflateBound reserves enough room for Z_FINISH to end the stream at once.
std::string gzip(std::string_view bytes) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  // next_in is not const in zlib's default interface, hence the const_cast; deflate only reads the
  // input.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  // Cuts the string from the reserved bound to the bytes really produced.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Bytes that compress poorly, so that a test of several chunks stays several chunks.
std::string noise(std::size_t size) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

// Source and destination are two subdirectories made in lower case but named in upper case by
// source_dir and dest_dir, so the installs also depend on lookups that ignore case.
class FileInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.file("disk"));
    std::filesystem::create_directory(dir.file("dest"));
  }
  std::string source_dir() const { return dir.path() + "\\DISK"; }
  std::string dest_dir() const { return dir.path() + "\\DEST"; }

  InstallOutcome install(std::string_view source_name, std::string_view destination_name) const {
    const std::string source = source_dir();
    const std::string destination = dest_dir();
    InstallRequest request;
    request.source_name = source_name;
    request.destination_name = destination_name;
    request.source_directory = source;
    request.destination_directory = destination;
    request.current_directory = source;
    // Asks for an old copy in the current directory, which here is the source directory itself, to
    // be kept.
    request.options = kInstallKeepOldCopy;
    return install_file(request);
  }
  // Names left in the destination directory, sorted.
  std::string dest_listing() const {
    // directory_iterator gives names in no fixed order; the set sorts them. Each name gets a space
    // after it, so a lone file reads as "FILE.DAT " in the comparisons.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("dest"))) {
      names.insert(entry.path().filename().string());
    }
    std::string listing;
    for (const std::string& name : names) listing += name + " ";
    return listing;
  }

  TempDir dir;
};

TEST_F(FileInstallTest, CopiesPlainAndExpandsCompressedFilesExactly) {
  const std::string large = noise(300 * 1024);
  // The opposite of noise: a small compressed input that expands to 200000 bytes, so the output is
  // far larger than what is read.
  const std::string text(200000, 'x');
  struct Case {
    const char* what;
    std::string stored;
    std::string expected;
  };
  // The rows share the name FILE.DA_, so the stored bytes and not the name must tell whether to
  // expand. Two gzip members in a row have to come out as one text; stopping after the first would
  // lose "second".
  const Case cases[] = {
      {"empty plain", "", ""},
      {"plain", "hello", "hello"},
      {"plain over several chunks", large, large},
      {"compressed", gzip("Haus house"), "Haus house"},
      {"compressed empty", gzip(""), ""},
      {"compressed over several chunks", gzip(large), large},
      {"compressed well", gzip(text), text},
      {"two members", gzip("first ") + gzip("second"), "first second"},
  };
  // From the second row on, the destination still holds the file of the row before, so replacing
  // is covered as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("disk/FILE.DA_", c.stored);
    const InstallOutcome outcome = install("FILE.DA_", "FILE.DAT");
    EXPECT_EQ(outcome.flags, 0u);
    EXPECT_EQ(dir.read("dest/FILE.DAT"), c.expected);
    EXPECT_EQ(dest_listing(), "FILE.DAT ");
  }
}

TEST_F(FileInstallTest, ReplacesAnExistingDestinationOfAnotherCase) {
  // The spelling on the disk wins: the new bytes end up under engdeu.atx and no second file named
  // ENGDEU.ATX appears.
  dir.write("dest/engdeu.atx", "old");
  dir.write("disk/ENGDEU.AT_", gzip("new"));
  EXPECT_EQ(install("ENGDEU.AT_", "ENGDEU.ATX").flags, 0u);
  EXPECT_EQ(dir.read("dest/engdeu.atx"), "new");
  EXPECT_EQ(dest_listing(), "engdeu.atx ");
}

// Each failure reports its flag, leaves an existing destination as it was and no
// temporary file unless it says so.
TEST_F(FileInstallTest, ReportsEachFailureByItsFlag) {
  // arrange sets up the failure just before the install, and flags is the exact value expected, so
  // an extra flag fails the row too.
  struct Case {
    const char* what;
    std::string stored;
    std::function<void(FaultInjectingFileServices&)> arrange;
    std::uint32_t flags;
  };
  const std::string large = noise(200 * 1024);
  // The damaged row keeps the first 10 bytes, which are the whole gzip header here, so the garbage
  // starts where the compressed data should.
  const Case cases[] = {
      {"source missing", "", [](FaultInjectingFileServices&) {}, kInstallSourceUnreadable},
      {"read fails", large,
       [](FaultInjectingFileServices& f) {
         // Lets one read through and fails the next, so the error comes after part of the source
         // has been read.
         f.read_failure = {1, 1, kDosReadFault};
       },
       kInstallSourceUnreadable},
      {"compressed read fails", gzip(large),
       [](FaultInjectingFileServices& f) {
         f.read_failure = {1, 1, kDosReadFault};
       },
       kInstallSourceUnreadable},
      {"compressed stream cut short", gzip(large).substr(0, 1000), [](FaultInjectingFileServices&) {},
       kInstallSourceUnreadable},
      {"compressed stream damaged", gzip("abc").substr(0, 10) + std::string(20, '\x55'),
       [](FaultInjectingFileServices&) {}, kInstallSourceUnreadable},
      {"disk full", large, [](FaultInjectingFileServices& f) { f.disk_space = 1000; }, kInstallOutOfSpace},
      {"disk full while expanding", gzip(large), [](FaultInjectingFileServices& f) { f.disk_space = 70000; },
       kInstallOutOfSpace},
      {"short write", large,
       [](FaultInjectingFileServices& f) {
         // No error comes with this short write, so it can be noticed only by the count of bytes
         // moved. It is expected to count as a full disk.
         f.short_write = {0, 1, kDosOk};
       },
       kInstallOutOfSpace},
      {"disk full, temporary file kept", large,
       [](FaultInjectingFileServices& f) {
         f.disk_space = 1000;
         // The full disk ends the copy, and the refused remove then leaves the temporary file
         // behind, which adds the second flag.
         f.remove_failure = {0, 1, kDosAccessDenied};
       },
       kInstallOutOfSpace | kInstallTemporaryFileLeft},
      {"write fault, temporary file kept", large,
       [](FaultInjectingFileServices& f) {
         // A write that fails with a fault is reported as cannot create, unlike one that runs out
         // of space, even though both happen while bytes are written.
         f.write_failure = {0, 1, kDosWriteFault};
         f.remove_failure = {0, 1, kDosAccessDenied};
       },
       kInstallCannotCreate | kInstallTemporaryFileLeft},
      {"write fault", large,
       [](FaultInjectingFileServices& f) {
         f.write_failure = {0, 1, kDosWriteFault};
       },
       kInstallCannotCreate},
      {"commit fails", "abc",
       [](FaultInjectingFileServices& f) {
         f.commit_failure = {0, 1, kDosWriteFault};
       },
       kInstallCannotCreate},
      {"temporary file cannot be created", "abc",
       [](FaultInjectingFileServices& f) {
         f.create_failure = {0, 1, kDosTooManyOpenFiles};
       },
       kInstallCannotCreate},
      {"out of memory", "abc", [](FaultInjectingFileServices&) { fail_next_movable_allocations(1); },
       kInstallOutOfMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("dest/FILE.DAT", "old");
    // Clears away the source of the row before. With no such file, as in the first row, remove
    // just returns false.
    std::filesystem::remove(dir.file("disk/FILE.DA_"));
    if (std::string_view(c.what) != "source missing") dir.write("disk/FILE.DA_", c.stored);
    // A new double for each row, so that unused faults and the remaining disk space do not carry
    // over.
    FaultInjectingFileServices faulty;
    c.arrange(faulty);
    install_file_services(&faulty);
    const InstallOutcome outcome = install("FILE.DA_", "FILE.DAT");
    // The double ends with this pass of the loop, so it must be out of use before then. It is also
    // taken out before the checks below.
    install_file_services(nullptr);
    // An allocation failure that was not used up would otherwise strike in a later row.
    fail_next_movable_allocations(0);
    EXPECT_EQ(outcome.flags, c.flags);
    // Whatever went wrong, the earlier destination must survive whole, so its bytes may not be
    // touched before the new file is complete.
    EXPECT_EQ(dir.read("dest/FILE.DAT"), "old");
    if ((c.flags & kInstallTemporaryFileLeft) != 0) {
      // The tilde sorts after the capital letters, so the temporary file comes last in the
      // listing.
      EXPECT_EQ(dest_listing(), "FILE.DAT ~INS0000.TMP ");
      EXPECT_EQ(outcome.temporary_file, dest_dir() + "\\~INS0000.TMP");
      // Makes room for the next row, which expects either no temporary file or one under this same
      // name.
      std::filesystem::remove(dir.file("dest/~INS0000.TMP"));
    } else {
      EXPECT_EQ(dest_listing(), "FILE.DAT ");
      EXPECT_EQ(outcome.temporary_file, "");
    }
  }
}

TEST_F(FileInstallTest, TheSecondBufferFailingIsOutOfMemoryToo) {
  dir.write("disk/FILE.DAT", "abc");
  fail_next_movable_allocations(2);
  EXPECT_EQ(install("FILE.DAT", "FILE.DAT").flags, kInstallOutOfMemory);
  fail_next_movable_allocations(0);
}

TEST_F(FileInstallTest, AMissingDestinationDirectoryCannotBeCreated) {
  dir.write("disk/FILE.DAT", "abc");
  InstallRequest request;
  const std::string source = source_dir();
  const std::string missing = dir.path() + "\\NOWHERE";
  request.source_name = request.destination_name = "FILE.DAT";
  request.source_directory = source;
  request.destination_directory = missing;
  // The missing directory is reported and not made on the way, as the next check shows.
  EXPECT_EQ(install_file(request).flags, kInstallCannotCreate);
  EXPECT_FALSE(std::filesystem::exists(dir.file("NOWHERE")));
}

TEST_F(FileInstallTest, ADestinationOpenInAnotherProgramIsInUse) {
  dir.write("dest/FILE.DAT", "old");
  dir.write("disk/FILE.DAT", "new");
  // Share::deny_none lets others read and write the file, yet it must block the replacement just
  // as an exclusive open does.
  for (const Share share : {Share::exclusive, Share::deny_none}) {
    const std::string path = dest_dir() + "\\FILE.DAT";
    // The child opens the file, sends the result and then blocks in receive, which keeps the file
    // open while the parent tries to install.
    parlino::testing::ChildProcess holder([&](parlino::testing::Channel& channel) {
      FileHandle handle = kNoFile;
      channel.send(files().open(path, Access::read_only, share, handle));
      channel.receive();
    });
    // Waits until the child has opened the file; installing earlier would race with it and might
    // succeed.
    ASSERT_EQ(holder.channel().receive(), 0);
    EXPECT_EQ(install("FILE.DAT", "FILE.DAT").flags, kInstallFileInUse);
    EXPECT_EQ(dir.read("dest/FILE.DAT"), "old");
    EXPECT_EQ(dest_listing(), "FILE.DAT ");
    // Any message lets the child go on and exit. Waiting for that exit makes sure the file is no
    // longer held when the next install runs.
    holder.channel().send(0);
    EXPECT_EQ(holder.wait(), 0);
  }
  // The same install now succeeds, which shows that the flag came from the open file alone.
  EXPECT_EQ(install("FILE.DAT", "FILE.DAT").flags, 0u);
  EXPECT_EQ(dir.read("dest/FILE.DAT"), "new");
}

TEST_F(FileInstallTest, AnOldCopyElsewhereIsRemovedUnlessKept) {
  std::filesystem::create_directory(dir.file("old"));
  dir.write("disk/FILE.DAT", "new");
  // The old copy is written anew in each round. It lies in current_directory, apart from both
  // source and destination, and must survive only the round that sets the option.
  for (const bool keep : {true, false}) {
    dir.write("old/FILE.DAT", "old");
    const std::string source = source_dir();
    const std::string destination = dest_dir();
    const std::string old = dir.path() + "\\OLD";
    InstallRequest request;
    request.source_name = request.destination_name = "FILE.DAT";
    request.source_directory = source;
    request.destination_directory = destination;
    request.current_directory = old;
    request.options = keep ? std::uint32_t{kInstallKeepOldCopy} : 0;
    EXPECT_EQ(install_file(request).flags, 0u);
    EXPECT_EQ(std::filesystem::exists(dir.file("old/FILE.DAT")), keep);
    EXPECT_EQ(dir.read("dest/FILE.DAT"), "new");
  }
}

TEST(FindFileDestination, NamesTheSystemDirectoryForSharedFilesAndFindsTheCurrentCopy) {
  TempDir windows;
  TempDir application;
  ::setenv("PARLINO_WINDIR", windows.path().c_str(), 1);
  // PARLINO_WINDIR is set above to a temporary directory, and the system directory is expected
  // right below it.
  const std::string system = windows.path() + "/system";

  // With true the system directory is chosen over the application's, with false the application's.
  // No copy exists yet, so the current directory is empty.
  FileDestination found = find_file_destination("A.DLL", application.path(), true);
  EXPECT_EQ(found.destination_directory, system);
  EXPECT_EQ(found.current_directory, "");
  EXPECT_EQ(find_file_destination("A.DLL", application.path(), false).destination_directory, application.path());

  // A copy in the Windows directory itself is found as the current one, whatever its case, while
  // no program has it open.
  windows.write("a.dll", "x");
  found = find_file_destination("A.DLL", application.path(), true);
  EXPECT_EQ(found.current_directory, windows.path());
  EXPECT_FALSE(found.current_in_use);

  // Now both directories hold a copy, and the one in the system directory must win.
  windows.write("system/a.dll", "x");
  FileHandle holder = kNoFile;
  ASSERT_EQ(files().open(system + "/a.dll", Access::read_only, Share::deny_none, holder), 0);
  found = find_file_destination("A.DLL", application.path(), true);
  EXPECT_EQ(found.current_directory, system);
  // An open handle in this same process is enough to count as in use, even one that denies others
  // nothing.
  EXPECT_TRUE(found.current_in_use);
  files().close(holder);
  ::unsetenv("PARLINO_WINDIR");
}

}  // namespace
}  // namespace platform
