// The names a shared library needs, read from its dynamic section, and nothing read from
// files that are not such libraries (short, foreign or damaged).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/kernel/library_loader.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LibraryLoader, NamesWhatALibraryNeeds) {
  const std::vector<std::string> needed = needed_libraries(PLATFORM_KERNEL_LIBRARY);
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end());
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libz.so.1"), needed.end());
}

TEST(LibraryLoader, FilesThatAreNoLibraryNeedNothing) {
  parlino::testing::TempDir directory;
  const std::string library = bytes_of(PLATFORM_KERNEL_LIBRARY);
  ASSERT_GT(library.size(), 64u);
  std::string foreign_class = library;
  foreign_class[4] = 1;  // 32-bit
  std::string no_sections = library;
  std::fill_n(no_sections.begin() + 0x28, 8, '\xff');  // the section table beyond the end
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "not a library\n"},
      {"header cut short", library.substr(0, 40)},
      {"cut after the header", library.substr(0, 64)},
      {"another class", foreign_class},
      {"section table out of the file", no_sections},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    directory.write("lib.so", bytes);
    EXPECT_TRUE(needed_libraries(directory.file("lib.so")).empty());
  }
  EXPECT_TRUE(needed_libraries(directory.file("missing.so")).empty());
}

TEST(LibraryLoader, AFailedLoadSaysWhy) {
  parlino::testing::TempDir directory;
  directory.write("broken.so", "not a library");
  std::string error;
  LoadedLibrary library = load_library(directory.file("broken.so"), error);
  EXPECT_EQ(library.handle, nullptr);
  EXPECT_FALSE(error.empty());
  free_library(library);
}

}  // namespace
}  // namespace platform
