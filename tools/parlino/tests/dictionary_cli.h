// Runs the dictionary commands as a user or a script does: a fresh data set built from the
// compiler's fixture source, its own Windows directory, and whole processes with their
// standard streams and exit codes.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace parlino::cli::testing {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class DictionaryCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "parlino-dictionary-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "windows");
    const Outcome built = Run("build --from '" + std::string(PARLINO_SOURCE_DIR) +
                              "/tools/dictbuild/tests/fixture/fixture' --out '" + DataDir() +
                              "' --direction en-de --no-progress");
    ASSERT_EQ(0, built.exitCode) << built.err;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string DataDir() const { return (root_ / "data").string(); }
  fs::path DataFile(const std::string& name) const { return root_ / "data" / name; }

  // The shell command that runs parlino with args in this test's environment.
  std::string CommandLine(const std::string& args) const {
    return "PARLINO_WINDIR='" + (root_ / "windows").string() + "' '" + PARLINO_CLI + "' " + args;
  }

  Outcome Run(const std::string& args, const std::string& input = "") {
    const fs::path in = root_ / "stdin", out = root_ / "stdout", err = root_ / "stderr";
    Write(in, input);
    const std::string command =
        CommandLine(args) + " <'" + in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command;
    return {WEXITSTATUS(status), Read(out), Read(err)};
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

  fs::path root_;

 public:
  static void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

}  // namespace parlino::cli::testing
