// `parlino lookup` and the interactive prompt: the friendly forms of a lookup.
#include "dictionary_cli.h"

namespace parlino::cli::testing {
namespace {

using LookupCommand = DictionaryCli;

TEST_F(LookupCommand, ShowsTheExactEntryOrTheRowsAroundTheWord) {
  const Outcome exact = Run("lookup --lang en House");
  EXPECT_EQ(0, exact.exitCode);
  EXPECT_EQ(0u, exact.out.find("Dictionary entry [house]:\n"));
  const Outcome usa = Run("lookup --lang en usa");
  EXPECT_EQ(0u, usa.out.find("Dictionary entry [USA]:\n"));
  const Outcome near = Run("lookup --lang en hous");
  EXPECT_EQ(4, near.exitCode);
  EXPECT_EQ(0u, near.out.find("  hour\n  house\n"));
}

TEST_F(LookupCommand, WithoutADataSetTheMissingSettingIsNamed) {
  fs::remove(root_ / "windows" / "winword6.ini");
  const Outcome outcome = Run("lookup --lang de house");
  EXPECT_EQ(3, outcome.exitCode);
  EXPECT_NE(std::string::npos, outcome.err.find("PARLINO-ED")) << outcome.err;
}

TEST_F(LookupCommand, AnIndexWithoutItsOffsetFileIsAnIncorrectInstallation) {
  fs::remove(DataFile("atxoffe.dat"));
  const Outcome outcome = Run("lookup --lang en house");
  EXPECT_EQ(3, outcome.exitCode);
  EXPECT_EQ("The installation is incorrect! Run <Setup> again.\n", outcome.err);
}

TEST_F(LookupCommand, ADamagedIndexIsFatalAndInDebugModeOnlyTheLibrarysBoxSpeaks) {
  Write(DataFile("engdeu.idx"), std::string(200, '\0'));
  const Outcome plain = Run("lookup --lang en house");
  EXPECT_EQ(3, plain.exitCode);
  EXPECT_EQ(0u, plain.err.find("Fatal Error(C")) << plain.err;
  EXPECT_EQ(std::string::npos, plain.err.find("Molba Error"));

  const fs::path ini = root_ / "windows" / "winword6.ini";
  Write(ini, Read(ini) + "DEBUG=1\n");
  const Outcome debug = Run("lookup --lang en house");
  EXPECT_EQ(3, debug.exitCode);
  EXPECT_NE(std::string::npos, debug.err.find("Molba Error")) << debug.err;
  EXPECT_EQ(std::string::npos, debug.err.find("Fatal Error(C"));
}

TEST_F(LookupCommand, TheInteractivePromptLooksUpAndMoves) {
  const Outcome session = Run("interactive --lang en", "house\n:down\n:1\n:bogus\n:quit\n");
  EXPECT_EQ(0, session.exitCode) << session.err;
  EXPECT_NE(std::string::npos, session.out.find("> 0 house\n")) << session.out;
  EXPECT_NE(std::string::npos, session.out.find("Dictionary entry [house]:\n"));
  EXPECT_NE(std::string::npos, session.out.find("\n  0 house music\n"));  // after :down, unselected
  EXPECT_EQ(std::string::npos, session.out.find("> \n")) << "no prompt without a terminal";
  EXPECT_NE(std::string::npos, session.out.find("unknown command :bogus"));
}

TEST_F(LookupCommand, TheInteractivePromptNamesAWordThatIsNoKeywordAndShowsNoNeighboursEntry) {
  const Outcome session = Run("interactive --lang en", "wentx\n");
  EXPECT_EQ(0, session.exitCode) << session.err;
  EXPECT_NE(std::string::npos, session.err.find("\"wentx\" is not a keyword")) << session.err;
  EXPECT_NE(std::string::npos, session.out.find("  window\n")) << session.out;
  EXPECT_EQ(std::string::npos, session.out.find("entry [")) << session.out;
}

}  // namespace
}  // namespace parlino::cli::testing
