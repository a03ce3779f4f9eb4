/*
 * Checks the reading and writing of files made of sections and key=value lines, then the Windows
 * directory and the clock. Most tests write through the profile functions and read back the same
 * way, turning to the raw bytes where layout, comments or an untouched file matter. Environment
 * variables choose the Windows directory for the whole process, so tests that set them also clear
 * or restore them.
 */
#include "platform/kernel/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/kernel/clock.h"
#include "platform/kernel/testing/fixed_clock.h"
#include "platform/kernel/windows_directory.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using parlino::testing::TempDir;

// Each test starts from a fresh settings.ini and its own Windows directory.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PARLINO_WINDIR", dir.file("Windows").c_str(), 1);
    // The values are chosen for their edge cases: a cp1252 byte, an empty value, a repeated key, a
    // number with spaces before it and letters after it, and one too large for an int.
    dir.write("settings.ini",
              "; the add-in's keys\r\n"
              "[Morvenhal]\r\n"
              "Language = GERMAN\r\n"
              "PARLINO-ED=C:\\W\xD6RTER\\PARLINO\r\n"
              "NewColor=255\r\n"
              "Empty=\r\n"
              "Twice=first\r\n"
              "Twice=second\r\n"
              "Number=  -42abc\r\n"
              "Huge=99999999999\r\n"
              "[Microsoft Word]\r\n"
              "INI-PATH=C:\\WINWORD\r\n");
  }
  // Without this, later tests would be pointed at a directory that is gone.
  void TearDown() override { ::unsetenv("PARLINO_WINDIR"); }
  // Spelled in upper case while the file on disk is in lower case, so each call also depends on
  // finding a name regardless of case.
  std::string file() const { return dir.path() + "\\SETTINGS.INI"; }

  TempDir dir;
};

TEST_F(ProfileTest, ReadsValuesDefaultsAndCutsToTheLimitLessOne) {
  // The limit counts the closing NUL. GERMAN has six letters and needs 7; a limit of 6 leaves room
  // for GERMA, and a limit of 1 for the NUL alone.
  const struct {
    const char* section;
    const char* key;
    std::size_t limit;
    const char* expected;
  } cases[] = {
      {"Morvenhal", "Language", 100, "GERMAN"},
      {"MORVENHAL", "language", 100, "GERMAN"},  // names ignore case
      {"Morvenhal", "Language", 7, "GERMAN"},    // exactly fits
      {"Morvenhal", "Language", 6, "GERMA"},     // cut to the limit less one
      {"Morvenhal", "Language", 1, ""},
      {"Morvenhal", "PARLINO-ED", 260, "C:\\W\xD6RTER\\PARLINO"},  // cp1252 kept
      {"Morvenhal", "Empty", 100, ""},
      {"Morvenhal", "Twice", 100, "first"},
      {"Morvenhal", "Missing", 100, "dflt"},
      {"Morvenhal", "Missing", 3, "df"},  // a default is cut as well
      {"Nowhere", "Language", 100, "dflt"},
      {"Microsoft Word", "INI-PATH", 100, "C:\\WINWORD"},
  };
  for (const auto& c : cases) {
    char buffer[300];
    // The filler makes a stray write visible. The buffer is larger than the highest limit, 260, so
    // the byte after the NUL can be looked at.
    std::memset(buffer, 'X', sizeof buffer);
    const std::size_t length = read_profile_string(c.section, c.key, "dflt", buffer, c.limit, file());
    EXPECT_EQ(std::string(buffer, length), c.expected) << c.key << " " << c.limit;
    EXPECT_EQ(buffer[length], '\0');
    EXPECT_EQ(buffer[length + 1], 'X');  // nothing written beyond the NUL
    // The overload that returns a string must cut at the same place as the one that fills a
    // buffer.
    EXPECT_EQ(read_profile_string(c.section, c.key, "dflt", c.limit, file()), c.expected);
  }
  char untouched = 'X';
  // With a limit of 0 not even the NUL may be written.
  EXPECT_EQ(read_profile_string("Morvenhal", "Language", "dflt", &untouched, 0, file()), 0u);
  EXPECT_EQ(untouched, 'X');
  EXPECT_EQ(read_profile_string("Morvenhal", "Language", "dflt", 100, dir.path() + "\\NONE.INI"), "dflt");
}

TEST_F(ProfileTest, ReadsASectionInFileOrderWithEachKeysFirstValue) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(read_profile_section("microsoft word", file()), (Entries{{"INI-PATH", "C:\\WINWORD"}}));
  // Twice appears once with its first value, and Number has lost its leading spaces but kept the
  // letters. No value carries the carriage return from the line's end.
  EXPECT_EQ(read_profile_section("Morvenhal", file()), (Entries{{"Language", "GERMAN"},
                                                                {"PARLINO-ED", "C:\\W\xD6RTER\\PARLINO"},
                                                                {"NewColor", "255"},
                                                                {"Empty", ""},
                                                                {"Twice", "first"},
                                                                {"Number", "-42abc"},
                                                                {"Huge", "99999999999"}}));
  EXPECT_TRUE(read_profile_section("Missing", file()).empty());
  EXPECT_TRUE(read_profile_section("Morvenhal", dir.path() + "\\NONE.INI").empty());
}

TEST_F(ProfileTest, ReadsNumbersAsWindowsDoes) {
  EXPECT_EQ(read_profile_int("Morvenhal", "NewColor", 7, file()), 255);
  EXPECT_EQ(read_profile_int("Morvenhal", "Number", 7, file()), -42);
  // Text without digits counts as 0, whereas an empty value below gives the default, just as a
  // missing key does.
  EXPECT_EQ(read_profile_int("Morvenhal", "Language", 7, file()), 0);
  EXPECT_EQ(read_profile_int("Morvenhal", "Empty", 7, file()), 7);
  EXPECT_EQ(read_profile_int("Morvenhal", "Missing", 7, file()), 7);
  // 99999999999 does not fit an int and is held at the largest one instead of wrapping.
  EXPECT_EQ(read_profile_int("Morvenhal", "Huge", 7, file()), INT_MAX);
}

TEST_F(ProfileTest, WritesCreateFileAndSectionAndKeepTheRest) {
  // The three writes cover a key that exists, a new key in an existing section, and a new section.
  EXPECT_TRUE(write_profile_string("Morvenhal", "Language", "ENGLISH", file()));
  EXPECT_TRUE(write_profile_string("Morvenhal", "TranslateFile", "C:\\D\xFC\\tralate.txt", file()));
  EXPECT_TRUE(write_profile_string("New Section", "Key", "v", file()));
  EXPECT_EQ(read_profile_string("Morvenhal", "Language", "", 100, file()), "ENGLISH");
  EXPECT_EQ(read_profile_string("Morvenhal", "TranslateFile", "", 260, file()), "C:\\D\xFC\\tralate.txt");
  EXPECT_EQ(read_profile_string("New Section", "key", "", 100, file()), "v");
  EXPECT_EQ(read_profile_string("Morvenhal", "PARLINO-ED", "", 260, file()), "C:\\W\xD6RTER\\PARLINO");
  EXPECT_EQ(read_profile_string("Microsoft Word", "INI-PATH", "", 100, file()), "C:\\WINWORD");
  // A comment line belongs to no key, so only the raw bytes can show that it survived.
  EXPECT_NE(dir.read("settings.ini").find("; the add-in's keys"), std::string::npos);

  EXPECT_TRUE(delete_profile_key("Morvenhal", "Language", file()));
  // An empty value would read as "", so getting the default shows that the key itself is gone.
  EXPECT_EQ(read_profile_string("Morvenhal", "Language", "gone", 100, file()), "gone");

  // A bare name lies in the Windows directory, which is created on first use.
  EXPECT_TRUE(write_profile_string("Morvenhal", "DEBUG", "1", "winword6.ini"));
  // A new file gets plain line feeds, unlike the carriage returns in settings.ini.
  EXPECT_EQ(dir.read("Windows/winword6.ini"), "[Morvenhal]\nDEBUG=1\n");
  EXPECT_EQ(read_profile_string("morvenhal", "debug", "", 100, "WINWORD6.INI"), "1");
}

TEST_F(ProfileTest, RefusesWhatCannotBeStoredAndLeavesTheFileWhole) {
  const std::string before = dir.read("settings.ini");
  // Each of these would upset the line format: a line break starts another line, an equals sign
  // blurs where the key ends, and a closing bracket ends the section name early.
  EXPECT_FALSE(write_profile_string("Morvenhal", "Key", "two\nlines", file()));
  EXPECT_FALSE(write_profile_string("Morvenhal", "a=b", "v", file()));
  EXPECT_FALSE(write_profile_string("Morv]enhal", "k", "v", file()));
  EXPECT_FALSE(write_profile_string("", "k", "v", file()));
  for (const char* key : {";comment", "#comment", "[section", " padded", "padded\t"}) {
    EXPECT_FALSE(write_profile_string("Morvenhal", key, "v", file())) << key;
  }
  // The explicit length keeps the NUL inside the key; a plain literal would end at k.
  EXPECT_FALSE(write_profile_string("Morvenhal", std::string_view("k\0x", 3), "v", file()));
  // A missing directory in a full path is not created, unlike the Windows directory for a bare
  // name.
  EXPECT_FALSE(write_profile_string("Morvenhal", "k", "v", dir.path() + "\\NODIR\\X.INI"));
  EXPECT_EQ(dir.read("settings.ini"), before);
}

TEST_F(ProfileTest, SomethingThatCannotBeReadIsNeverReplaced) {
  // A directory stands where the file should be. Reading falls back on the default, but writing
  // must not take the unreadable thing for an empty file and put a new one in its place.
  std::filesystem::create_directories(dir.file("Dir.ini/inside"));
  const std::string path = dir.path() + "\\DIR.INI";
  EXPECT_EQ(read_profile_string("Morvenhal", "Language", "dflt", 100, path), "dflt");
  EXPECT_FALSE(write_profile_string("Morvenhal", "Language", "ENGLISH", path));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("Dir.ini/inside")));
}

// Both processes change the same file at once. If one wrote back contents from before the other's
// change, a key would be lost, so all 60 keys are looked up at the end.
TEST_F(ProfileTest, WritersInTwoProcessesKeepEachOthersKeys) {
  constexpr int kKeysEach = 30;
  const auto writer = [&](char name) {
    // The name is captured by value because the outer call has returned by the time the child runs
    // this.
    return [&, name](parlino::testing::Channel& parent) {
      parent.receive();  // both start together
      for (int k = 0; k < kKeysEach; ++k) {
        const std::string key = std::string(1, name) + std::to_string(k);
        if (!write_profile_string("Morvenhal", key, key, file())) throw std::runtime_error(key);
      }
    };
  };
  parlino::testing::ChildProcess first(writer('a'));
  parlino::testing::ChildProcess second(writer('b'));
  // Both children exist before either is released, which makes their writes likely to overlap.
  first.channel().send(1);
  second.channel().send(1);
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(second.wait(), 0);
  for (char name : {'a', 'b'}) {
    for (int k = 0; k < kKeysEach; ++k) {
      const std::string key = std::string(1, name) + std::to_string(k);
      EXPECT_EQ(read_profile_string("Morvenhal", key, "lost", 100, file()), key);
    }
  }
  EXPECT_EQ(read_profile_string("Morvenhal", "Language", "", 100, file()), "GERMAN");
}

TEST(WindowsDirectory, FollowsTheEnvironmentAndIsCreated) {
  TempDir dir;
  ::setenv("PARLINO_WINDIR", dir.file("win/").c_str(), 1);
  EXPECT_EQ(windows_directory(), dir.file("win"));
  EXPECT_EQ(system_directory(), dir.file("win/system"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("win/system")));
  ::unsetenv("PARLINO_WINDIR");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Copied before the variable is set, since setenv may invalidate the pointer that getenv
  // returned.
  const std::string saved = xdg != nullptr ? xdg : "";
  ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
  EXPECT_EQ(windows_directory(), dir.file("data/parlino/windows"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("data/parlino/windows")));
  // A variable that was unset is unset again, because an empty one is not the same thing.
  if (xdg != nullptr) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

TEST(Clock, FixedForTestsOtherwiseReal) {
  const std::int64_t before = seconds_since_1970();
  EXPECT_GT(before, 1600000000);  // after September 2020
  {
    FixedClock fixed(86400);
    EXPECT_EQ(seconds_since_1970(), 86400);
  }
  // Leaving the scope brings the real clock back. Equality is allowed because both readings may
  // fall in the same second.
  EXPECT_GE(seconds_since_1970(), before);
}

}  // namespace
}  // namespace platform
