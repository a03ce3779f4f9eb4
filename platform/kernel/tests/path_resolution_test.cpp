/*
 * Checks how paths with backslashes, drive letters and any letter case find files on the host, and
 * the case and encoding functions such matching needs. The path tests work on a small tree of
 * mixed-case and non-ASCII names. The cp1252 tests go through the whole code page or through
 * random names, since a file name may arrive in cp1252 but lie on disk in UTF-8.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "platform/kernel/cp1252.h"
#include "platform/kernel/file_services.h"
#include "platform/kernel/utf8.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using parlino::testing::TempDir;

// Gives each test its own tree. The names on disk are in mixed case, so an upper-case path matches
// them only when case is ignored.
class PathResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.file("Dict/Sub"));
    dir.write("Dict/EngDeu.idx", "x");
    dir.write("Dict/W\xC3\xB6rter.txt", "utf8");  // "Wörter.txt", as the host spells it
    dir.write("Dict/\xC3\xA3\xC5\xA1.txt", "utf8");
  }
  // The temporary directory as the system writes paths: backslashes, upper case, a drive.
  std::string dos(std::string_view below) const {
    std::string path = "C:" + dir.path() + "\\" + std::string(below);
    // Runs over the whole path, so slashes in the temporary directory's own name become
    // backslashes too. Each directory on the way down then has to be found again despite its upper
    // case.
    for (char& c : path) c = c == '/' ? '\\' : c;
    return ansi_upper(path);
  }
  TempDir dir;
};

TEST_F(PathResolution, FindsExistingNamesWhateverTheirCase) {
  // Doubled and trailing separators vanish from the result. A name that does not exist keeps the
  // spelling it was given, and so does what follows a missing directory: ENGDEU.IDX below MISSING
  // is not turned into EngDeu.idx.
  const struct {
    std::string dos_path;
    std::string host_below;
  } cases[] = {
      {dos("DICT\\ENGDEU.IDX"), "Dict/EngDeu.idx"},
      {dos("dict/engdeu.IDX"), "Dict/EngDeu.idx"},
      {dos("DICT\\\\SUB\\"), "Dict/Sub"},
      {dos("DICT\\W\xD6RTER.TXT"), "Dict/W\xC3\xB6rter.txt"},  // cp1252 Ö finds UTF-8 ö
      {dos("DICT\\NEW.IDX"), "Dict/NEW.IDX"},
      {dos("DICT\\MISSING\\ENGDEU.IDX"), "Dict/MISSING/ENGDEU.IDX"},
      {dos("DICT\\\xC4NDERN.TXT"), "Dict/\xC3\x84NDERN.TXT"},  // a new cp1252 name, in UTF-8
      // cp1252 "ãš" upper-cased is "\xC3\x8A", valid UTF-8 for "Ê", yet it finds "ãš".
      {dos("DICT\\\xE3\x9A.TXT"), "Dict/\xC3\xA3\xC5\xA1.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_path(c.dos_path), dir.file(c.host_below)) << c.dos_path;
  }
}

TEST_F(PathResolution, ExactSpellingWinsOverOtherCases) {
  // Now two names differ only in case. For the spelling engdeu.idx neither is exact, and the
  // second byte decides: 'N' (0x4E) sorts before 'n' (0x6E), so ENGDEU.IDX is taken.
  dir.write("Dict/ENGDEU.IDX", "upper");
  EXPECT_EQ(resolve_path(dir.path() + "\\Dict\\EngDeu.idx"), dir.file("Dict/EngDeu.idx"));
  EXPECT_EQ(resolve_path(dir.path() + "\\Dict\\ENGDEU.IDX"), dir.file("Dict/ENGDEU.IDX"));
  // Neither spelling exact: the byte-wise smallest match, independent of directory order.
  EXPECT_EQ(resolve_path(dir.path() + "\\Dict\\engdeu.idx"), dir.file("Dict/ENGDEU.IDX"));
}

TEST(PathResolutionDrives, DriveLetterStandsForTheRoot) {
  EXPECT_EQ(resolve_path("C:\\"), "/");
  EXPECT_EQ(resolve_path("c:/"), "/");
  EXPECT_EQ(resolve_path("\\"), "/");
  // Without a separator after the drive the path stays relative; only the letter and colon go.
  EXPECT_EQ(resolve_path("Z:relative.txt"), "relative.txt");
  EXPECT_EQ(resolve_path("a\\b"), "a/b");
}

TEST(Cp1252, AnsiCaseCoversTheCodePageLetters) {
  EXPECT_EQ(ansi_upper("h\xE4user \x9A\x9C\x9E\xFF \xDF 1"), "H\xC4USER \x8A\x8C\x8E\x9F \xDF 1");
  // For each byte whose case changes, changing it back must return the same byte. The last check
  // also keeps unicode_upper inside the code page: the micro sign at 0xB5 must not become the
  // Greek capital that Unicode gives it.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (ansi_upper(byte) != byte) {
      EXPECT_EQ(ansi_lower(ansi_upper(byte)), byte) << b;
    }
    if (ansi_lower(byte) != byte) {
      EXPECT_EQ(ansi_upper(ansi_lower(byte)), byte) << b;
    }
    // Upper case of the byte and of its code point agree.
    EXPECT_EQ(cp1252_to_unicode(ansi_upper(byte)), unicode_upper(cp1252_to_unicode(byte))) << b;
  }
}

TEST(Cp1252, AnyNameMatchesItsOtherCasesAndItsUtf8Spelling) {
  // The fixed seed lets a failing name turn up again on the next run.
  std::mt19937 random(20261222);
  // Starts at 1, so no name contains a NUL.
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> length(0, 12);
  for (int round = 0; round < 2000; ++round) {
    std::string name(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : name) c = static_cast<char>(byte(random));
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(ansi_lower(static_cast<unsigned char>(c)));
    const std::string upper = ansi_upper(name);
    EXPECT_TRUE(names_equal_ignoring_case(name, upper));
    EXPECT_TRUE(names_equal_ignoring_case(lower, upper));
    // One side is in cp1252 and the other in UTF-8 and in the other case, so both differences must
    // be bridged at once.
    EXPECT_TRUE(names_equal_ignoring_case(upper, cp1252_to_utf8(lower)));
    EXPECT_FALSE(names_equal_ignoring_case(name, name + "x"));
    EXPECT_FALSE(names_equal_ignoring_case(upper + "1", lower + "2"));
  }
}

TEST(Cp1252, Utf8ValidityRejectsMalformedSequences) {
  EXPECT_TRUE(is_valid_utf8("plain"));
  EXPECT_TRUE(is_valid_utf8("\xC3\xB6\xE2\x82\xAC\xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xF6"));              // cp1252 ö
  EXPECT_FALSE(is_valid_utf8("\xC3"));              // cut short
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_EQ(cp1252_to_utf8("\x80\xE4"), "\xE2\x82\xAC\xC3\xA4");
}

}  // namespace
}  // namespace platform
