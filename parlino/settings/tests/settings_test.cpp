/*
 * Checks how the settings path is built and how the language value is interpreted. The path tests
 * need no file; the language test writes each value to a temporary settings file first.
 */
#include "parlino/settings/shared_settings.h"

#include <gtest/gtest.h>

#include "testing/file_bytes.h"
#include "testing/temporary_windows_directory.h"

namespace parlino::settings {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  parlino::testing::TemporaryWindowsDirectory windows_;
};

TEST(SettingsPath, ADriveRootIsCutToItsLetterAndColon) {
  EXPECT_EQ("C:\\winword6.ini", SettingsFilePathFor("C:\\"));
  EXPECT_EQ("C:\\winword6.ini", SettingsFilePathFor("C:"));
  EXPECT_EQ("C:\\WIN\\winword6.ini", SettingsFilePathFor("C:\\WIN"));
  // Six characters are past the drive-root length of 5, so nothing is cut, and the separator is a
  // backslash whatever the directory uses.
  EXPECT_EQ("/tmp/w\\winword6.ini", SettingsFilePathFor("/tmp/w"));
}

TEST_F(SettingsTest, OnlyGermanInAnyCaseSelectsGerman) {
  // "Deutsch" selects English, since the comparison is with the word GERMAN alone. The empty value
  // belongs to a key that is present, so it gives English and not nullopt.
  const std::pair<std::string, UiLanguage> cases[] = {{"GERMAN", UiLanguage::german},
                                                      {"german", UiLanguage::german},
                                                      {"Deutsch", UiLanguage::english},
                                                      {"ENGLISH", UiLanguage::english},
                                                      {"", UiLanguage::english}};
  for (const auto& [value, language] : cases) {
    WriteSetting(kSettingsSection, kKeyLanguage, value);
    EXPECT_EQ(language, ReadLanguageSetting()) << value;
  }
}

}  // namespace
}  // namespace parlino::settings
