// Runs the dictionary commands as a user or a script does: a fresh data set built from the
// compiler's fixture source, its own Windows directory, and whole processes with their
// standard streams and exit codes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "testing/temp_dir.h"

namespace parlino::cli::testing {

namespace fs = std::filesystem;

class DictionaryCli : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "windows");
    const Outcome built =
        Run("build --from '" + std::string(PARLINO_SOURCE_DIR) + "/tools/dictbuild/tests/fixture/fixture' --out '" +
            DataDir() + "' --direction en-de --no-progress");
    ASSERT_EQ(0, built.exitCode) << built.err;
  }

  std::string DataDir() const { return (root_ / "data").string(); }
  fs::path DataFile(const std::string& name) const { return root_ / "data" / name; }

  // The shell command that runs parlino with args in this test's environment.
  std::string CommandLine(const std::string& args) const {
    return "PARLINO_WINDIR='" + (root_ / "windows").string() + "' '" + PARLINO_CLI + "' " + args;
  }

  Outcome Run(const std::string& args, const std::string& input = "") {
    return RunShell(CommandLine(args), root_, input);
  }

  // The rows of `parlino list --tsv`, as lines.
  std::vector<std::string> Lines(const std::string& text) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
  std::vector<std::string> Keywords(const std::string& listArgs) {
    const Outcome listed = Run("list --tsv " + listArgs);
    EXPECT_EQ(0, listed.exitCode) << listed.err;
    std::vector<std::string> keywords;
    for (const std::string& line : Lines(listed.out)) keywords.push_back(line.substr(0, line.find('\t')));
    return keywords;
  }
  // The state letter and record number `list --tsv` gives the keyword; empty when absent.
  std::string Row(const std::string& keyword) {
    const Outcome listed = Run("list --tsv -- '" + keyword + "'");
    for (const std::string& line : Lines(listed.out)) {
      if (line.substr(0, line.find('\t')) == keyword) return line.substr(line.find('\t') + 1);
    }
    return "";
  }

  parlino::testing::TempDir temp_;
  const fs::path root_{temp_.path()};
};

}  // namespace parlino::cli::testing
