/*
 * Checks how setup.inf lines are cut into fields, which file names count as plain, and how message
 * texts are filled in. The parsing tests write a small setup.inf to a temporary directory and read
 * it back by key, while the name and text tests need no files.
 */
#include "setup/core/setup_inf.h"

#include <gtest/gtest.h>

#include "setup/core/setup_texts.h"
#include "testing/temp_dir.h"

namespace setup {
namespace {

TEST(SetupInf, ReadsTheFixedPositionsOfEachLine) {
  parlino::testing::TempDir dir;
  // Fields are taken by position in the value: destination at 0, compression flag at 2, disk at 4
  // and the name from 6. "0 1 A ENGDEU.ATX" thus gives '0', true, 'A' and ENGDEU.ATX.
  dir.write("setup.inf",
            "[APPLICATION]\r\n1=0 1 A ENGDEU.ATX\r\n2=2 0 B arialph.ttr\r\n3=x\r\n4=3 1 A X\r\n"
            "[DISKS]\r\nA=PARLINO 1/2\r\nB=PARLINO 2/2\r\n");
  const std::string inf = dir.file("setup.inf");
  struct Case {
    int n;
    char destination;
    bool compressed;
    char disk;
    std::string name;
    std::string source_name;
  };
  // A compressed file's source name has its last character replaced by an underscore, so
  // ENGDEU.ATX is read from ENGDEU.AT_ and "X" from "_". The short line "x" still parses, with the
  // positions it lacks left empty.
  const Case cases[] = {
      {1, '0', true, 'A', "ENGDEU.ATX", "ENGDEU.AT_"},
      {2, '2', false, 'B', "arialph.ttr", "arialph.ttr"},
      {3, 'x', false, '\0', "", ""},
      {4, '3', true, 'A', "X", "_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::optional<InfLine> line = read_application_line(inf, c.n);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->destination, c.destination);
    EXPECT_EQ(line->compressed, c.compressed);
    EXPECT_EQ(line->disk, c.disk);
    EXPECT_EQ(line->destination_name, c.name);
    EXPECT_EQ(line->source_name(), c.source_name);
  }
  // An absent key gives an empty optional, unlike a short line, so a caller counting upwards can
  // tell where the list ends.
  EXPECT_FALSE(read_application_line(inf, 5));
  EXPECT_EQ(read_disk_label(inf, 'B'), "PARLINO 2/2");
  EXPECT_EQ(read_disk_label(inf, 'C'), "");
  EXPECT_EQ(read_disk_label(inf, '\0'), "");
}

TEST(SetupInf, ValuesAreReadUpTo259Characters) {
  parlino::testing::TempDir dir;
  dir.write("setup.inf", "[APPLICATION]\n1=0 1 1 " + std::string(300, 'n') + "\n");
  // The limit applies to the whole value: 259 characters less the 6 before the name leave 253.
  EXPECT_EQ(read_application_line(dir.file("setup.inf"), 1)->destination_name, std::string(253, 'n'));
}

TEST(SetupInf, PlainFileNamesStayInTheirDirectory) {
  for (const char* name : {"ENGDEU.ATX", "a..b", "libparlino.so"}) EXPECT_TRUE(is_plain_file_name(name)) << name;
  // Dots are harmless inside a name, as in "a..b", but "." and ".." alone are refused, as are both
  // slashes and the colon.
  for (const char* name : {"", ".", "..", "..\\x", "../x", "a/b", "a\\b", "C:x", "\\x"}) {
    EXPECT_FALSE(is_plain_file_name(name)) << name;
  }
}

TEST(SetupTexts, FillInPutsTheValuesInOrderAndKeepsTheBuffer) {
  EXPECT_EQ(fill_in("<%s> in <%s>", {"a", "b"}), "<a> in <b>");
  // A placeholder without a value becomes empty. An inserted "%s" is not expanded again, and a
  // long result is cut to one less than the buffer size.
  EXPECT_EQ(fill_in("<%s> in <%s>", {"a"}), "<a> in <>");
  EXPECT_EQ(fill_in("<%s>", {"%s"}), "<%s>");
  EXPECT_EQ(fill_in("%s", {std::string(2000, 'x')}).size(), kOutputTextSize - 1);
  EXPECT_EQ(kLanguageQuestion,
            "In welcher Sprache m\xf6"
            "chten Sie die Dialoge?\n\nWhich language would you like to use for the dialogs?");
  EXPECT_EQ(kOutOfMemory.in(SetupLanguage::english), kOutOfMemory.in(SetupLanguage::german));
}

}  // namespace
}  // namespace setup
