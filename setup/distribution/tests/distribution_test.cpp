/*
 * Tests the manifest reader and the folder writer against real files in a temporary directory. The
 * writer's results are checked by listing the disk folders, unpacking the compressed files and
 * comparing setup.inf byte for byte. The refusal tests change one thing at a time, so that a
 * missing exception points at a single rule.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "setup/distribution/distribution_folder.h"
#include "setup/distribution/distribution_manifest.h"
#include "testing/temp_dir.h"

namespace setup::distribution {
namespace {

namespace fs = std::filesystem;

// gzread returns 0 at the end and -1 on an error, and both end the loop. It also passes
// uncompressed data through unchanged, so equal bytes alone do not prove compression; the size
// check in the first test does.
std::string gunzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  std::string bytes;
  char buffer[4096];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  gzclose(file);
  return bytes;
}

// A set, because directory iteration has no defined order.
std::set<std::string> listing(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

class DistributionTest : public ::testing::Test {
 protected:
  // Writes the input as "in-" plus the name, so an expected medium name cannot come from the name
  // of the source file.
  ProductFile file(char destination, char disk, const std::string& name, const std::string& bytes) {
    dir.write("in-" + name, bytes);
    return {destination, disk, name, dir.file("in-" + name)};
  }
  parlino::testing::TempDir dir;
};

TEST_F(DistributionTest, WritesEachDiskWithCompressedFilesAndSetupInf) {
  Manifest manifest;
  dir.write("setup", "program");
  manifest.programs = {dir.file("setup")};
  // 100000 bytes exceed one 64 KiB chunk, so compress_file needs more than one round; the empty
  // file covers the round that reads nothing.
  manifest.files = {file('2', '1', "libmolbawin.so", std::string(100000, 'm')), file('0', '1', "engdeu.atx", "atx"),
                    file('3', '2', "libparlino.so", "addin"), file('0', '1', "empty.dat", "")};
  write_distribution(manifest, dir.file("dist"));

  EXPECT_EQ(listing(dir.file("dist")), (std::set<std::string>{"disk1", "disk2"}));
  EXPECT_EQ(listing(dir.file("dist/disk1")),
            (std::set<std::string>{"setup", "setup.inf", "libmolbawin.s_", "engdeu.at_", "empty.da_"}));
  EXPECT_EQ(listing(dir.file("dist/disk2")), std::set<std::string>{"libparlino.s_"});
  // The keys run from 1 to 4 over both disks, in the order of the manifest and not grouped by
  // disk.
  EXPECT_EQ(dir.read("dist/disk1/setup.inf"),
            "[APPLICATION]\r\n1=2 1 1 libmolbawin.so\r\n2=0 1 1 engdeu.atx\r\n3=3 1 2 libparlino.so\r\n"
            "4=0 1 1 empty.dat\r\n\r\n[DISKS]\r\n1=PARLINO 1/2\r\n2=PARLINO 2/2\r\n");
  EXPECT_EQ(gunzip(dir.file("dist/disk1/libmolbawin.s_")), std::string(100000, 'm'));
  EXPECT_LT(fs::file_size(dir.file("dist/disk1/libmolbawin.s_")), 1000u);
  EXPECT_EQ(gunzip(dir.file("dist/disk2/libparlino.s_")), "addin");
  EXPECT_EQ(gunzip(dir.file("dist/disk1/empty.da_")), "");
  EXPECT_EQ(dir.read("dist/disk1/setup"), "program");

  // A rebuild with one disk leaves no second folder behind.
  manifest.files.pop_back();
  // With empty.dat popped, index 2 is libparlino.so, the only file of disk 2. Two files of disk 1
  // remain, so the label count drops to 1.
  manifest.files.erase(manifest.files.begin() + 2);
  write_distribution(manifest, dir.file("dist"));
  EXPECT_EQ(listing(dir.file("dist")), std::set<std::string>{"disk1"});
  EXPECT_NE(dir.read("dist/disk1/setup.inf").find("[DISKS]\r\n1=PARLINO 1/1\r\n"), std::string::npos);
}

TEST_F(DistributionTest, RefusesWhatSetupCouldNotInstall) {
  Manifest same_medium_name;
  same_medium_name.files = {file('0', '1', "a.dat", "1"), file('0', '1', "a.dau", "2")};  // both a.da_
  EXPECT_THROW(write_distribution(same_medium_name, dir.file("dist")), std::runtime_error);
  Manifest gap;
  gap.files = {file('0', '1', "a.dat", "1"), file('0', '3', "b.dat", "2")};
  EXPECT_THROW(write_distribution(gap, dir.file("dist")), std::runtime_error);
  for (const char* name : {"..", "a/b", "C:x", "a\\b"}) {
    Manifest bad_name;
    bad_name.files = {file('0', '1', "ok.dat", "1")};
    // The bad name is set only afterwards, because file() uses the name for the input it writes,
    // and "a/b" would point into a folder that does not exist.
    bad_name.files.back().name = name;
    EXPECT_THROW(write_distribution(bad_name, dir.file("dist")), std::runtime_error) << name;
  }
  Manifest missing_file;
  // Name and disk pass the checks here, so the exception comes from compress_file opening its
  // input.
  missing_file.files = {{'0', '1', "gone.dat", dir.file("gone")}};
  EXPECT_THROW(write_distribution(missing_file, dir.file("dist")), std::runtime_error);
}

TEST_F(DistributionTest, ReadsTheManifestAndNamesTheLineItCannotRead) {
  dir.write("good", "# comment\n\nprogram\t/bin/setup\nfile\t3\t2\tlibparlino.so\t/x/libparlino.so\n");
  const Manifest manifest = read_manifest(dir.file("good"));
  ASSERT_EQ(manifest.programs.size(), 1u);
  EXPECT_EQ(manifest.programs[0], "/bin/setup");
  ASSERT_EQ(manifest.files.size(), 1u);
  EXPECT_EQ(manifest.files[0].destination, '3');
  EXPECT_EQ(manifest.files[0].disk, '2');
  EXPECT_EQ(manifest.files[0].name, "libparlino.so");
  // In turn: a destination beyond 3, disk 0, an empty name, a program without a path and an
  // unknown keyword. The comment line written before them makes 2 the expected number, which shows
  // that skipped lines are counted.
  for (const char* line : {"file\t4\t1\ta\t/a", "file\t0\t0\ta\t/a", "file\t0\t1\t\t/a", "program", "other\tx"}) {
    dir.write("bad", std::string("# first\n") + line + "\n");
    try {
      read_manifest(dir.file("bad"));
      ADD_FAILURE() << line;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(":2:"), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(read_manifest(dir.file("none")), std::runtime_error);
}

}  // namespace
}  // namespace setup::distribution
