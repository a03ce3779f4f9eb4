// `parlino codec` as a script uses it: bytes in on stdin, bytes and exit codes out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

class CodecCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "parlino-codec-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome Run(const std::string& args, const std::string& input) {
    Write(dir_ / "in", input);
    const std::string command = std::string("'") + PARLINO_CLI + "' codec " + args + " <'" +
                                (dir_ / "in").string() + "' >'" + (dir_ / "out").string() +
                                "' 2>'" + (dir_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command;
    return {WEXITSTATUS(status), Read(dir_ / "out"), Read(dir_ / "err")};
  }

  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

const std::string kText = "abcabcabcabcabc";
const std::string kType3Stream = "\x63\xc8\x98\x69\x80\x03\x81\x30\x08\x60\xe0\x7f";

TEST_F(CodecCommand, CompressWritesTheStreamOfEachType) {
  const struct {
    const char* type;
    std::string stream;
  } cases[] = {
      {"1", std::string("\x10\x46\xcc\x58\x19\x88\x06\x65\x60\x00", 10)},
      {"2", "\x11\x46\xcc\x58\x19\x88\x06\x65\xe0\xff"},
      {"3", kType3Stream},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(std::string("compress --type ") + c.type, kText);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, c.stream) << "type " << c.type;
  }
}

TEST_F(CodecCommand, ExpandRestoresTextUpToTheCapacity) {
  EXPECT_EQ(Run("expand", kType3Stream).out, kText);
  const Outcome capped = Run("expand --cap 7", kType3Stream);
  EXPECT_EQ(capped.exitCode, 0);
  EXPECT_EQ(capped.out, "abcabca");
}

TEST_F(CodecCommand, LargeEntryTextRoundTrips) {
  std::string text;
  for (int i = 0; text.size() < 64000; ++i) {
    text += "Haus " + std::to_string(i) + " /haʊs/ <n>\n   house, home; Hausnummer " +
            std::to_string(i * 7) + "\n\n";
  }
  text.resize(65000);
  const Outcome compressed = Run("compress --type 3", text);
  ASSERT_EQ(compressed.exitCode, 0) << compressed.err;
  ASSERT_LT(compressed.out.size(), text.size());
  const Outcome expanded = Run("expand", compressed.out);
  EXPECT_EQ(expanded.exitCode, 0) << expanded.err;
  EXPECT_EQ(expanded.out, text);
}

TEST_F(CodecCommand, ReportsRefusalsWithTheirExitCodes) {
  const struct {
    std::string args;
    std::string input;
    int exitCode;
    const char* err;  // part of standard error
  } cases[] = {
      {"compress --type 1", "abc", 3, "does not shrink"},
      {"compress --type 2", "", 3, "does not shrink"},
      {"compress --type 3", std::string(65001, 'a'), 2, "65000"},
      {"expand", std::string(65001, 'a'), 2, "65000"},
      {"expand", kType3Stream.substr(0, 5), 4, "-1"},
      {"expand", "\x07", 4, "-2"},
      {"expand --cap 65001", kType3Stream, 4, "-3"},
      {"compress --type 4", kText, 2, "usage"},
      {"compress", kText, 2, "usage"},
      {"compress --type x", kText, 2, "usage"},
      {"expand --type 3", kType3Stream, 2, "usage"},
      {"expand --cap", kType3Stream, 2, "usage"},
      {"squeeze", kText, 2, "usage"},
      {"", kText, 2, "usage"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.args, c.input);
    EXPECT_EQ(o.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(o.out, "") << c.args;
    EXPECT_NE(o.err.find(c.err), std::string::npos) << c.args << ": " << o.err;
  }
}

}  // namespace
