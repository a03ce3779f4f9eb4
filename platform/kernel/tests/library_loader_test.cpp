// A library loads with what it needs from the system directory; the names a shared library
// needs are read from its dynamic section, and nothing from files that are not such
// libraries (short, foreign or damaged).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/kernel/library_loader.h"
#include "platform/kernel/windows_directory.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

// Binary mode keeps each byte as it is. A path that cannot be opened gives an empty string.
std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LibraryLoader, WhatALibraryNeedsComesFromTheSystemDirectory) {
  parlino::testing::TempDir root;
  // The system directory follows PARLINO_WINDIR, so at first it lacks the needed library and the
  // load must fail naming it.
  setenv("PARLINO_WINDIR", root.file("windows").c_str(), 1);
  std::string error;
  LoadedLibrary without = load_library(LOADER_PROBE, error);
  EXPECT_EQ(without.handle, nullptr);
  EXPECT_NE(error.find("libloader_probe_needed.so"), std::string::npos) << error;

  // Calling system_directory() also creates the directory, which copy_file needs as its target.
  const std::string installed = system_directory() + "/libloader_probe_needed.so";
  std::filesystem::copy_file(LOADER_PROBE_NEEDED, installed);
  LoadedLibrary library = load_library(LOADER_PROBE, error);
  ASSERT_NE(library.handle, nullptr) << error;
  ASSERT_EQ(library.dependencies.size(), 1u);
  using Answer = int (*)();
  const auto answer = reinterpret_cast<Answer>(dlsym(library.handle, "loader_probe_answer"));
  ASSERT_NE(answer, nullptr);
  // The needed library answers 42 and the probe adds 1, so 43 shows that both were loaded and
  // bound.
  EXPECT_EQ(answer(), 43);
  Dl_info where{};
  // dladdr gives the file an address was mapped from. The answer alone would not tell this copy
  // from a library of the same name elsewhere.
  ASSERT_NE(dladdr(dlsym(library.dependencies[0], "loader_probe_needed_answer"), &where), 0);
  EXPECT_EQ(std::string(where.dli_fname), installed);
  free_library(library);
  EXPECT_EQ(library.handle, nullptr);
  // RTLD_NOLOAD finds only what is already loaded, so null shows that freeing the library released
  // its dependency too.
  EXPECT_EQ(dlopen("libloader_probe_needed.so", RTLD_LAZY | RTLD_NOLOAD), nullptr);
  unsetenv("PARLINO_WINDIR");
}

// A needed name that would lead out of the system directory is not followed.
TEST(LibraryLoader, ANeededNameLeavingTheSystemDirectoryIsSkipped) {
  parlino::testing::TempDir root;
  setenv("PARLINO_WINDIR", root.file("windows").c_str(), 1);
  std::string probe = bytes_of(LOADER_PROBE);
  const std::string needed = "libloader_probe_needed.so";
  const std::string escaping = "../loader_probe_needed.so";  // as long, so the file keeps its layout
  ASSERT_EQ(needed.size(), escaping.size());
  // The replaced text no longer matches, so searching again from the same position moves on and
  // the loop ends.
  for (std::size_t at = probe.find(needed); at != std::string::npos; at = probe.find(needed, at)) {
    probe.replace(at, needed.size(), escaping);
  }
  root.write("escaping.so", probe);
  const std::vector<std::string> names = needed_libraries(root.file("escaping.so"));
  // Shows that the patched name is really read as needed. Otherwise the empty dependency list
  // below could just mean that the patch had missed.
  ASSERT_NE(std::find(names.begin(), names.end(), escaping), names.end());
  std::filesystem::create_directories(system_directory());
  // The library is put exactly where the name leads, one level above the system directory, so a
  // loader that followed the name would find it.
  std::filesystem::copy_file(LOADER_PROBE_NEEDED, system_directory() + "/" + escaping);
  std::string error;
  LoadedLibrary library = load_library(root.file("escaping.so"), error);
  EXPECT_TRUE(library.dependencies.empty());
  free_library(library);
  unsetenv("PARLINO_WINDIR");
}

TEST(LibraryLoader, NamesWhatALibraryNeeds) {
  const std::vector<std::string> needed = needed_libraries(PLATFORM_KERNEL_LIBRARY);
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end());
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libz.so.1"), needed.end());
}

TEST(LibraryLoader, FilesThatAreNoLibraryNeedNothing) {
  parlino::testing::TempDir directory;
  const std::string library = bytes_of(PLATFORM_KERNEL_LIBRARY);
  // Keeps the index, the fill and the 64-byte cut below inside the file.
  ASSERT_GT(library.size(), 64u);
  std::string foreign_class = library;
  foreign_class[4] = 1;  // 32-bit
  std::string no_sections = library;
  std::fill_n(no_sections.begin() + 0x28, 8, '\xff');  // the section table beyond the end
  // A 64-bit ELF header takes 64 bytes and holds the section table's offset at 0x28, which is 40.
  // The first cut therefore ends just before that offset and the second just after the header.
  // Eight 0xFF bytes make the offset so large that adding even 1 to it wraps round to zero.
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
  // A failed load leaves a null handle, and free_library must accept that as well.
  free_library(library);
}

}  // namespace
}  // namespace platform
