// `parlino codec` as a script uses it: bytes in on stdin, bytes and exit codes out.
#include <string>

#include "cli_process.h"
#include "testing/temp_dir.h"

namespace {

using parlino::cli::testing::Outcome;

// GoogleTest builds a new fixture object for each test, so each gets its own dir_ and the stream
// files of one test can't reach another.
class CodecCommand : public ::testing::Test {
 protected:
  Outcome Run(const std::string& args, const std::string& input) {
    // Only the program path is quoted. args goes to the shell as it stands, so the shell splits it
    // into words and an empty args runs `codec` with no subcommand.
    return parlino::cli::testing::RunShell(std::string("'") + PARLINO_CLI + "' codec " + args, dir_.path(), input);
  }

  parlino::testing::TempDir dir_;
};

const std::string kText = "abcabcabcabcabc";
const std::string kType3Stream = "\x63\xc8\x98\x69\x80\x03\x81\x30\x08\x60\xe0\x7f";

TEST_F(CodecCommand, CompressWritesTheStreamOfEachType) {
  const struct {
    const char* type;
    // A std::string, because the type 1 stream ends in a NUL byte: it needs the explicit length
    // 10, where a plain literal would stop after 9 bytes.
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
    text += "Haus " + std::to_string(i) + " /haʊs/ <n>\n   house, home; Hausnummer " + std::to_string(i * 7) + "\n\n";
  }
  // The loop stops just past 64000 bytes, so this pads the text with NUL bytes up to exactly
  // 65000, the largest input accepted; 65001 is refused in the test below.
  text.resize(65000);
  const Outcome compressed = Run("compress --type 3", text);
  ASSERT_EQ(compressed.exitCode, 0) << compressed.err;
  ASSERT_LT(compressed.out.size(), text.size());
  const Outcome expanded = Run("expand", compressed.out);
  EXPECT_EQ(expanded.exitCode, 0) << expanded.err;
  EXPECT_EQ(expanded.out, text);
}

// Exit code 2 stands for usage errors and oversized input, 3 for input that does not shrink, 4 for
// a failed expansion, whose error number appears in the message.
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
    // A refusal leaves standard output empty, so a script never takes part of a result for a whole
    // one.
    EXPECT_EQ(o.out, "") << c.args;
    EXPECT_NE(o.err.find(c.err), std::string::npos) << c.args << ": " << o.err;
  }
}

}  // namespace
