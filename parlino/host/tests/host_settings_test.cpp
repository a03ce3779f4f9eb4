/*
 * Runs the settings readers and writers of several parts of the add-in against one settings file
 * in a temporary Windows directory. The tests write the file whole or key by key and read it back
 * through the public functions, which open it anew at each call.
 */
#include "parlino/host/host_settings.h"
#include "parlino/settings/shared_settings.h"
#include "parlino/ui/window_settings.h"

#include <gtest/gtest.h>

#include "testing/file_bytes.h"
#include "testing/temporary_windows_directory.h"

namespace parlino::host {
namespace {

using namespace parlino::settings;
using namespace parlino::ui;

// The test framework builds a new fixture for each test, so no test sees keys left by another.
class SettingsTest : public ::testing::Test {
 protected:
  parlino::testing::TemporaryWindowsDirectory windows_;
};

TEST_F(SettingsTest, MissingKeysGiveTheirDefaults) {
  EXPECT_EQ("", ReadDictionaryDirectory());
  // A missing key stays visible here as nullopt; ReadUiLanguage turns it into German.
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
  windows_.WriteSettingsFile(
      "[morvenhal]\nparlino-ed=D:\\DICT\nLanguage=german\nDEBUG=1 on\nCTL3D=0\n"
      "[Microsoft Word]\nINI-PATH=C:\\WINWORD\n");
  EXPECT_EQ("D:\\DICT", ReadDictionaryDirectory());
  EXPECT_EQ(UiLanguage::german, ReadUiLanguage());
  EXPECT_TRUE(ReadDebugSetting());
  EXPECT_FALSE(ReadCtl3dOff());
  EXPECT_EQ("C:\\WINWORD", ReadIniPath());
}

TEST_F(SettingsTest, OnlyALeadingOneSwitchesDebugOnAndTheThreeDimensionalLookOff) {
  // Just the first character counts: "10" is on, "01" is off.
  const std::pair<std::string, bool> cases[] = {{"1", true}, {"10", true}, {"0", false}, {"01", false}, {"", false}};
  for (const auto& [value, on] : cases) {
    WriteSetting(kSettingsSection, kKeyDebug, value);
    WriteSetting(kSettingsSection, kKeyCtl3d, value);
    EXPECT_EQ(on, ReadDebugSetting()) << value;
    EXPECT_EQ(on, ReadCtl3dOff()) << value;
  }
}

TEST_F(SettingsTest, WritingAKeyKeepsTheOthersAndTheirBytes) {
  // 0xE4 is a single cp1252 byte and not valid UTF-8 here, so any re-encoding while the file is
  // rewritten would show in the comparison below.
  windows_.WriteSettingsFile(
      "[Morvenhal]\nTranslateFile=C:\\\xE4rger.txt\n[Microsoft Word]\nSTARTUP-PATH=C:\\WW\\START\n");
  WriteDictionaryDirectory("C:\\PARLINO");
  WriteStartupPath("C:\\WW\\STARTUP");
  EXPECT_EQ("C:\\\xE4rger.txt", ReadTranslateFile());
  EXPECT_EQ("C:\\WW\\STARTUP", ReadStartupPath());
  EXPECT_EQ("C:\\PARLINO", ReadDictionaryDirectory());
  // Looks at the raw bytes, because the readers ignore case and would not notice a section name
  // rewritten in another spelling.
  EXPECT_NE(parlino::testing::ReadFile(windows_.path() + "/winword6.ini").find("[Microsoft Word]"), std::string::npos);
}

}  // namespace
}  // namespace parlino::host
