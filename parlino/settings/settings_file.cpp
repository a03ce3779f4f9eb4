/*
 * Reads and writes single keys of the settings file through the platform's profile functions. Each
 * call builds the path from the current Windows directory, so there is no state to keep in step.
 */
#include "parlino/settings/settings_file.h"

#include "platform/kernel/profile.h"
#include "platform/kernel/windows_directory.h"

namespace parlino::settings {
namespace {

constexpr std::size_t kDriveRootLength = 5;
// No stored value can be a line break: it tells a missing key from an empty one.
constexpr std::string_view kMissing = "\n";
// Large enough that cutting a value plays no part in the presence test.
constexpr std::size_t kUnlimited = 1u << 20;

}  // namespace

std::string SettingsFilePathFor(std::string_view windowsDirectory) {
  // "C:\" has 3 characters and becomes "C:", so the appended name does not double the backslash;
  // "C:\WIN" has 6 and stays whole.
  std::string path(
      windowsDirectory.substr(0, windowsDirectory.size() < kDriveRootLength ? 2 : windowsDirectory.size()));
  path += "\\winword6.ini";
  return path;
}

std::string SettingsFilePath() { return SettingsFilePathFor(platform::windows_directory()); }

std::string ReadSetting(std::string_view section, std::string_view key, std::string_view fallback, std::size_t limit) {
  return platform::read_profile_string(section, key, fallback, limit, SettingsFilePath());
}

bool SettingPresent(std::string_view section, std::string_view key) {
  return platform::read_profile_string(section, key, kMissing, kUnlimited, SettingsFilePath()) != kMissing;
}

void WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
  platform::write_profile_string(section, key, value, SettingsFilePath());
}

}  // namespace parlino::settings
