// A distribution of two disks made by the distribution builder from small files, an empty
// Windows directory and font directory, and setup started in the first disk's folder.
// The second disk's folder lies aside until insert_second_disk() puts it in place.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/core/setup_program.h"
#include "setup/core/setup_state.h"
#include "support/scripted_shell.h"
#include "testing/temp_dir.h"

namespace setup::testing {

struct OriginalFile {
  char destination;
  char disk;
  std::string name;
  std::string bytes;
};

class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Rebuilds the distribution from these files (all on disk 1 and 2 as they say).
  void make_distribution(const std::vector<OriginalFile>& files);
  void insert_second_disk();
  // A press of the disk prompt's OK with the second disk's folder typed into edit 11.
  Press ok_on_second_disk(std::function<void()> before = {}) const;

  SetupOutcome run(ScriptedShell& shell);

  std::string windows() const { return root.file("windows"); }
  std::string system() const { return root.file("windows/system"); }
  std::string install_dir() const { return root.file("install"); }
  std::string disk(char number) const { return root.file(std::string("dist/disk") + number); }
  std::string settings(std::string_view section, std::string_view key) const;
  void set_host_setting(std::string_view key, std::string_view value) const;
  // The directory an original file belongs in once installed (start-up: `startup`).
  std::string installed_path(const OriginalFile& file, const std::string& startup) const;

  parlino::testing::TempDir root;
  std::vector<OriginalFile> originals;
  SetupState state;

 private:
  std::string previous_directory_;
};

// The product files of the usual two-disk distribution.
std::vector<OriginalFile> usual_files();

}  // namespace setup::testing
