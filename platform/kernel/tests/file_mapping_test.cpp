#include "platform/kernel/file_mapping.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/dos_error.h"
#include "platform/kernel/guarded_copy.h"
#include "platform/kernel/testing/fault_injecting_file_services.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using parlino::testing::ChildProcess;
using parlino::testing::TempDir;

constexpr std::size_t kPage = 4096;

std::string pattern(std::size_t length, char salt = 0) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251 + salt);
  return bytes;
}

class FileMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("FILE.DAT", pattern(3 * kPage + 100));
    handle = open_file();
  }
  void TearDown() override {
    mapping.release();
    for (FileHandle h : {handle, writer}) {
      if (h != kNoFile) host_files().close(h);
    }
  }
  FileHandle open_file() {
    FileHandle h = kNoFile;
    EXPECT_EQ(host_files().open(dir.path() + "\\FILE.DAT", Access::read_write, Share::deny_none, h), 0);
    return h;
  }
  // What the mapping and the file's own read return for the same bytes, side by side.
  void expect_reads_agree(std::uint32_t position, std::size_t length, const std::string& context) {
    std::vector<char> through_view(length + 1, 'x');
    std::vector<char> through_file(length + 1, 'x');
    const IoResult mapped = mapping.read_at(handle, position, through_view.data(), length);
    const IoResult direct = host_files().read_at(handle, position, through_file.data(), length);
    EXPECT_EQ(mapped.error, direct.error) << context << " at " << position << "+" << length;
    EXPECT_EQ(mapped.moved, direct.moved) << context << " at " << position << "+" << length;
    EXPECT_EQ(mapped.failed_at, direct.failed_at) << context << " at " << position << "+" << length;
    EXPECT_EQ(std::string(through_view.data(), mapped.moved), std::string(through_file.data(), direct.moved))
        << context << " at " << position << "+" << length;
  }

  TempDir dir;
  FileMapping mapping;
  FileHandle handle = kNoFile;
  FileHandle writer = kNoFile;
};

struct Span {
  std::uint32_t position;
  std::size_t length;
};

// Within the file, across page boundaries, up to its last byte, across its end and beyond.
constexpr Span kSpans[] = {{0, 128},           {100, 1536},       {kPage - 10, 20}, {3 * kPage, 100},
                           {3 * kPage + 99, 1}, {3 * kPage + 50, 100}, {3 * kPage + 100, 1}, {5 * kPage, 16},
                           {0, 0},              {4294967200u, 200}};

TEST_F(FileMappingTest, ReadsWhatTheFileItselfReturns) {
  for (const Span& span : kSpans) expect_reads_agree(span.position, span.length, "a settled file");
}

// Another handle's writes show at once, within the file and where they make it grow.
TEST_F(FileMappingTest, ShowsWritesOfOtherHandlesAndGrowthOfTheFile) {
  expect_reads_agree(0, 128, "before the writes");
  writer = open_file();
  const std::string inside = pattern(300, 3);
  const std::string beyond = pattern(2 * kPage, 5);
  ASSERT_EQ(host_files().write_at(writer, 1000, inside.data(), inside.size()).moved, inside.size());
  ASSERT_EQ(host_files().write_at(writer, 3 * kPage + 100, beyond.data(), beyond.size()).moved, beyond.size());
  std::string read(beyond.size(), '\0');
  ASSERT_EQ(mapping.read_at(handle, 3 * kPage + 100, read.data(), read.size()).moved, read.size());
  EXPECT_EQ(read, beyond);
  read.resize(inside.size());
  ASSERT_EQ(mapping.read_at(handle, 1000, read.data(), read.size()).moved, read.size());
  EXPECT_EQ(read, inside);
  for (const Span& span : kSpans) expect_reads_agree(span.position, span.length, "a grown file");
}

// Another program cuts the file short under the view: the pages gone would fault. Reads
// report what is left, as the file's own reads do, and the process goes on.
TEST_F(FileMappingTest, AFileShortenedUnderTheViewReadsShortInsteadOfFaulting) {
  for (const std::uint32_t new_length : {0u, 200u, static_cast<std::uint32_t>(kPage + 1)}) {
    SCOPED_TRACE(new_length);
    mapping.release();
    dir.write("FILE.DAT", pattern(3 * kPage + 100));
    expect_reads_agree(0, 3 * kPage + 100, "before the cut");
    ASSERT_EQ(::truncate(dir.file("FILE.DAT").c_str(), new_length), 0);
    for (const Span& span : {Span{2 * kPage, 100}, Span{kPage - 100, 1536}, Span{0, 128}, Span{3 * kPage, 100}}) {
      if (span.position >= new_length - new_length % kPage + kPage || span.position + span.length <= new_length) {
        expect_reads_agree(span.position, span.length, "after the cut");
      }
    }
  }
}

// A double installed in front of the real services sees every read, views made before it
// included, and its faults reach the reader.
TEST_F(FileMappingTest, ReadsGoThroughAnInstalledDoubleAndMeetItsFaults) {
  expect_reads_agree(0, 128, "before the double");
  FaultInjectingFileServices faulty;
  install_file_services(&faulty);
  char buffer[128];
  faulty.read_failure.times = 1;
  const IoResult failed = mapping.read_at(handle, 0, buffer, sizeof buffer);
  faulty.short_read.times = 1;
  const IoResult shortened = mapping.read_at(handle, 0, buffer, sizeof buffer);
  const IoResult passed = mapping.read_at(handle, 0, buffer, sizeof buffer);
  install_file_services(nullptr);
  EXPECT_EQ(failed.error, kDosReadFault);
  EXPECT_EQ(failed.moved, 0u);
  EXPECT_EQ(shortened.moved, sizeof buffer / 2);
  EXPECT_EQ(passed.moved, sizeof buffer);
  EXPECT_EQ(faulty.calls.reads, 3);
  expect_reads_agree(0, 128, "after the double");
}

// A file the platform cannot map (a kernel attribute file) is read as the file reads it.
TEST_F(FileMappingTest, AFileThatCannotBeMappedIsReadThroughTheFile) {
  FileHandle attribute = kNoFile;
  if (host_files().open("/sys/kernel/mm/transparent_hugepage/enabled", Access::read_only, Share::deny_none,
                        attribute) != 0) {
    GTEST_SKIP() << "no kernel attribute file to read";
  }
  host_files().close(handle);
  handle = attribute;
  expect_reads_agree(0, 4096, "an unmappable file");
  expect_reads_agree(2, 10, "an unmappable file");
}

// A forked child's handles are not its parent's: the parent's view does not serve it.
TEST_F(FileMappingTest, AForkedChildReadsThroughItsOwnHandlesOnly) {
  expect_reads_agree(0, 128, "in the parent");
  ChildProcess child([&](auto&) {
    char buffer[128];
    const IoResult result = mapping.read_at(handle, 0, buffer, sizeof buffer);
    std::_Exit(result.error == kDosInvalidHandle && result.moved == 0 ? 0 : 1);
  });
  EXPECT_EQ(child.wait(), 0);
  expect_reads_agree(0, 128, "in the parent after the fork");
}

// Faults outside a guarded copy are not the guard's: they go to the handler that was there
// before it, or end the process.
void fault_outside_a_guarded_copy(bool own_handler_first) {
  if (own_handler_first) {
    struct sigaction action {};
    action.sa_handler = [](int) { std::_Exit(42); };
    sigaction(SIGBUS, &action, nullptr);
  }
  char byte = 0;
  const char source = 1;
  if (!copy_guarded(&byte, &source, 1) || byte != 1) std::_Exit(3);
  raise(SIGBUS);
  std::_Exit(0);
}

TEST(GuardedCopyTest, FaultsOutsideAGuardedCopyReachTheHandlerBeforeOrEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(fault_outside_a_guarded_copy(true), ::testing::ExitedWithCode(42), "");
  EXPECT_DEATH(fault_outside_a_guarded_copy(false), "");
}

}  // namespace
}  // namespace platform
