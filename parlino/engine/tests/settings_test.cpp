/*
 * Exercises the settings functions against a real winword6.ini in a temporary Windows directory.
 * The fixture tests either lay down the raw file with WriteIni or store values through the Write
 * functions, then read them back through the typed readers. The path test only compares strings
 * and touches no file.
 */
#include "parlino/engine/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/data_set_fixture.h"

namespace parlino::engine {
namespace {

using testing::ReadWholeFile;
using testing::TemporaryWindowsDirectory;

// GoogleTest builds a new fixture object for each test, so windows_ starts afresh and no setting
// carries over from one test to the next.
class SettingsTest : public ::testing::Test {
 protected:
  void WriteIni(const std::string& text) {
    // Binary mode keeps the bytes exactly as given. The unnamed stream closes at the end of the
    // statement, so the file is complete before a reader opens it.
    std::ofstream(windows_.path() + "/winword6.ini", std::ios::binary) << text;
  }
  TemporaryWindowsDirectory windows_;
};

TEST(SettingsPath, ADriveRootIsCutToItsLetterAndColon) {
  EXPECT_EQ("C:\\winword6.ini", SettingsFilePathFor("C:\\"));
  EXPECT_EQ("C:\\winword6.ini", SettingsFilePathFor("C:"));
  EXPECT_EQ("C:\\WIN\\winword6.ini", SettingsFilePathFor("C:\\WIN"));
  EXPECT_EQ("/tmp/w\\winword6.ini", SettingsFilePathFor("/tmp/w"));
}

TEST_F(SettingsTest, MissingKeysGiveTheirDefaults) {
  EXPECT_EQ("", ReadDictionaryDirectory());
  // nullopt keeps a missing key apart from a stored value; ReadUiLanguage turns the same missing
  // key into German.
  EXPECT_EQ(std::nullopt, ReadLanguageSetting());
  EXPECT_EQ(UiLanguage::german, ReadUiLanguage());
  EXPECT_FALSE(ReadDebugSetting());
  EXPECT_FALSE(ReadCtl3dOff());
  EXPECT_EQ(16711680u, ReadNewColor());
  EXPECT_EQ(255u, ReadChangeColor());
  EXPECT_EQ("English (US)", ReadSynonymeEnglish());
  EXPECT_EQ("Deutsch", ReadSynonymeGerman());
  EXPECT_EQ("", ReadTranslateFile());
  EXPECT_EQ("", ReadIniPath());
}

TEST_F(SettingsTest, ValuesAreReadWhateverTheCaseOfSectionAndKey) {
  WriteIni("[morvenhal]\nparlino-ed=D:\\DICT\nLanguage=german\nDEBUG=1 on\nCTL3D=0\n"
           "[Microsoft Word]\nINI-PATH=C:\\WINWORD\n");
  EXPECT_EQ("D:\\DICT", ReadDictionaryDirectory());
  EXPECT_EQ(UiLanguage::german, ReadUiLanguage());
  EXPECT_TRUE(ReadDebugSetting());
  EXPECT_FALSE(ReadCtl3dOff());
  EXPECT_EQ("C:\\WINWORD", ReadIniPath());
}

TEST_F(SettingsTest, OnlyGermanInAnyCaseSelectsGerman) {
  const std::pair<std::string, UiLanguage> cases[] = {{"GERMAN", UiLanguage::german},
                                                      {"german", UiLanguage::german},
                                                      {"Deutsch", UiLanguage::english},
                                                      {"ENGLISH", UiLanguage::english},
                                                      {"", UiLanguage::english}};
  for (const auto& [value, language] : cases) {
    // An empty value still counts as stored: it gives English here, while a missing key gives
    // nullopt.
    WriteSetting(kSettingsSection, kKeyLanguage, value);
    EXPECT_EQ(language, ReadLanguageSetting()) << value;
  }
}

TEST_F(SettingsTest, OnlyALeadingOneSwitchesDebugOnAndTheThreeDimensionalLookOff) {
  // The first character alone decides, so "10" is on and "01" is off.
  const std::pair<std::string, bool> cases[] = {{"1", true}, {"10", true}, {"0", false}, {"01", false}, {"", false}};
  for (const auto& [value, on] : cases) {
    WriteSetting(kSettingsSection, kKeyDebug, value);
    WriteSetting(kSettingsSection, kKeyCtl3d, value);
    EXPECT_EQ(on, ReadDebugSetting()) << value;
    EXPECT_EQ(on, ReadCtl3dOff()) << value;
  }
}

TEST_F(SettingsTest, AValueLongerThanTheLimitIsCutToTheLimitLessOne) {
  WriteSetting(kSettingsSection, kKeySynonymeEnglish, std::string(40, 'e'));
  // The default limit of 30 leaves 29 of the 40 characters; a limit of 100 lets all 40 through.
  EXPECT_EQ(std::string(29, 'e'), ReadSynonymeEnglish());
  EXPECT_EQ(std::string(40, 'e'), ReadSynonymeEnglish(100));
  const std::string directory(300, 'd');
  WriteDictionaryDirectory(directory);
  EXPECT_EQ(std::string(259, 'd'), ReadDictionaryDirectory());
  EXPECT_EQ(std::string(99, 'd'), ReadDictionaryDirectory(kShortLimit));
}

TEST_F(SettingsTest, ColoursAreStoredAsUnsignedDecimalText) {
  WriteNewColor(255);
  WriteChangeColor(0xFFFFFFFFu);
  EXPECT_EQ(255u, ReadNewColor());
  EXPECT_EQ(0xFFFFFFFFu, ReadChangeColor());
  EXPECT_EQ("4294967295", ReadSetting(kSettingsSection, kKeyChangeColor, "", kShortLimit));
  // Leading blanks are skipped and reading stops at the first non-digit, so " 12abc" gives 12.
  // Without digits the result is 0, and "-1" wraps round to the highest 32-bit value.
  const std::pair<std::string, std::uint32_t> parsed[] = {{"65280", 65280}, {" 12abc", 12}, {"abc", 0}, {"-1", 0xFFFFFFFFu}};
  for (const auto& [text, value] : parsed) EXPECT_EQ(value, ParseColour(text)) << text;
}

TEST_F(SettingsTest, WritingAKeyKeepsTheOthersAndTheirBytes) {
  // The byte 0xE4 followed by "r" is not valid UTF-8, so a rewrite that converted the text would
  // change it. The "r" also ends the hex escape.
  WriteIni("[Morvenhal]\nTranslateFile=C:\\\xE4rger.txt\n[Microsoft Word]\nSTARTUP-PATH=C:\\WW\\START\n");
  WriteDictionaryDirectory("C:\\PARLINO");
  WriteStartupPath("C:\\WW\\STARTUP");
  EXPECT_EQ("C:\\\xE4rger.txt", ReadTranslateFile());
  EXPECT_EQ("C:\\WW\\STARTUP", ReadStartupPath());
  EXPECT_EQ("C:\\PARLINO", ReadDictionaryDirectory());
  const auto bytes = ReadWholeFile(windows_.path() + "/winword6.ini");
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("[Microsoft Word]"), std::string::npos);
}

}  // namespace
}  // namespace parlino::engine
