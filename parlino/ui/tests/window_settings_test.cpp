/*
 * Checks that settings written through the typed functions come back cut to the caller's limit,
 * and that colours survive the trip through decimal text. Each test writes its settings first and
 * reads them afterwards.
 */
#include "parlino/ui/window_settings.h"
#include "parlino/settings/shared_settings.h"

#include <gtest/gtest.h>

#include "testing/file_bytes.h"
#include "testing/temporary_windows_directory.h"

namespace parlino::ui {
namespace {

using namespace parlino::settings;

class SettingsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so this member is constructed and destroyed
  // around every one.
  parlino::testing::TemporaryWindowsDirectory windows_;
};

TEST_F(SettingsTest, AValueLongerThanTheLimitIsCutToTheLimitLessOne) {
  WriteSetting(kSettingsSection, kKeySynonymeEnglish, std::string(40, 'e'));
  EXPECT_EQ(std::string(29, 'e'), ReadSynonymeEnglish());
  EXPECT_EQ(std::string(40, 'e'), ReadSynonymeEnglish(100));
  const std::string directory(300, 'd');
  WriteDictionaryDirectory(directory);
  // The default limit here is therefore 260, and kShortLimit is 100.
  EXPECT_EQ(std::string(259, 'd'), ReadDictionaryDirectory());
  EXPECT_EQ(std::string(99, 'd'), ReadDictionaryDirectory(kShortLimit));
}

TEST_F(SettingsTest, ColoursAreStoredAsUnsignedDecimalText) {
  WriteNewColor(255);
  // The highest value proves the text unsigned; as a signed number it would be stored as -1.
  WriteChangeColor(0xFFFFFFFFu);
  EXPECT_EQ(255u, ReadNewColor());
  EXPECT_EQ(0xFFFFFFFFu, ReadChangeColor());
  EXPECT_EQ("4294967295", ReadSetting(kSettingsSection, kKeyChangeColor, "", kShortLimit));
  const std::pair<std::string, std::uint32_t> parsed[] = {
      {"65280", 65280}, {" 12abc", 12}, {"abc", 0}, {"-1", 0xFFFFFFFFu}};
  for (const auto& [text, value] : parsed) EXPECT_EQ(value, ParseColour(text)) << text;
}

}  // namespace
}  // namespace parlino::ui
