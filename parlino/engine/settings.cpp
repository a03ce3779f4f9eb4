/*
 * Reads and writes the add-in's settings as text in one profile file and converts language,
 * switches and colours to typed values. The named readers and writers go through ReadSetting,
 * SettingPresent and WriteSetting, which obtain the path from SettingsFilePath at each call. Where
 * a missing key must differ from an empty one, SettingPresent is asked before the value is read.
 */
#include "parlino/engine/settings.h"

#include <cstdlib>

#include "platform/kernel/cp1252.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/windows_directory.h"

namespace parlino::engine {
namespace {

constexpr std::size_t kDriveRootLength = 5;
// No stored value can be a line break: it tells a missing key from an empty one.
constexpr std::string_view kMissing = "\n";
// Large enough that the limit does not cut the kMissing fallback, which would spoil the comparison
// in SettingPresent.
constexpr std::size_t kUnlimited = 1u << 20;

std::string DecimalText(std::uint32_t value) { return std::to_string(value); }

std::uint32_t ReadColour(std::string_view key, std::uint32_t fallback) {
  // The fallback applies to a missing key only. A key with an empty value goes on to ParseColour
  // and gives 0.
  if (!SettingPresent(kSettingsSection, key)) return fallback;
  return ParseColour(ReadSetting(kSettingsSection, key, "", kShortLimit));
}

}  // namespace

std::string SettingsFilePathFor(std::string_view windowsDirectory) {
  // A longer directory is kept whole: "C:\WINDOWS" gives "C:\WINDOWS\winword6.ini".
  std::string path(windowsDirectory.substr(0, windowsDirectory.size() < kDriveRootLength ? 2 : windowsDirectory.size()));
  path += "\\winword6.ini";
  return path;
}

std::string SettingsFilePath() { return SettingsFilePathFor(platform::windows_directory()); }

std::string ReadSetting(std::string_view section, std::string_view key, std::string_view fallback,
                        std::size_t limit) {
  return platform::read_profile_string(section, key, fallback, limit, SettingsFilePath());
}

bool SettingPresent(std::string_view section, std::string_view key) {
  return platform::read_profile_string(section, key, kMissing, kUnlimited, SettingsFilePath()) != kMissing;
}

void WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
  platform::write_profile_string(section, key, value, SettingsFilePath());
}

std::string ReadDictionaryDirectory(std::size_t limit) {
  return ReadSetting(kSettingsSection, kKeyDictionaryDirectory, "", limit);
}
void WriteDictionaryDirectory(std::string_view directory) {
  WriteSetting(kSettingsSection, kKeyDictionaryDirectory, directory);
}

std::optional<UiLanguage> ReadLanguageSetting() {
  if (!SettingPresent(kSettingsSection, kKeyLanguage)) return std::nullopt;
  // Upper-casing makes the comparison ignore case, so "German" and "german" both select German.
  const std::string value = platform::ansi_upper(ReadSetting(kSettingsSection, kKeyLanguage, "", kShortLimit));
  return value == "GERMAN" ? UiLanguage::german : UiLanguage::english;
}

// The two defaults differ: a missing key gives German, while an unknown value such as "French"
// gives English.
UiLanguage ReadUiLanguage() { return ReadLanguageSetting().value_or(UiLanguage::german); }

// Just the first character counts, so "10" also switches this on; a missing or empty value leaves
// it off.
bool ReadDebugSetting() { return ReadSetting(kSettingsSection, kKeyDebug, "", kShortLimit).starts_with('1'); }
bool ReadCtl3dOff() { return ReadSetting(kSettingsSection, kKeyCtl3d, "", kShortLimit).starts_with('1'); }

std::uint32_t ParseColour(std::string_view text) {
  // strtol's reading of the whole text, as the original conversion did.
  const std::string copy(text);
  // The 64-bit conversion keeps values above 2147483647 intact where long has 32 bits. The cast
  // then takes the low 32 bits: "-1" gives 4294967295, "255abc" gives 255, and text without digits
  // gives 0.
  return static_cast<std::uint32_t>(std::strtoll(copy.c_str(), nullptr, 10));
}

std::uint32_t ReadNewColor() { return ReadColour(kKeyNewColor, kDefaultNewColor); }
std::uint32_t ReadChangeColor() { return ReadColour(kKeyChangeColor, kDefaultChangeColor); }
// Written as unsigned decimal, so ParseColour gets the same 32-bit value back.
void WriteNewColor(std::uint32_t colour) { WriteSetting(kSettingsSection, kKeyNewColor, DecimalText(colour)); }
void WriteChangeColor(std::uint32_t colour) { WriteSetting(kSettingsSection, kKeyChangeColor, DecimalText(colour)); }

std::string ReadTranslateFile(std::size_t limit) { return ReadSetting(kSettingsSection, kKeyTranslateFile, "", limit); }
void WriteTranslateFile(std::string_view path) { WriteSetting(kSettingsSection, kKeyTranslateFile, path); }
std::string ReadSynonymeEnglish(std::size_t limit) {
  // The fallback is a language name, so a caller gets a usable name even before one has been
  // stored.
  return ReadSetting(kSettingsSection, kKeySynonymeEnglish, "English (US)", limit);
}
std::string ReadSynonymeGerman(std::size_t limit) {
  return ReadSetting(kSettingsSection, kKeySynonymeGerman, "Deutsch", limit);
}
void WriteSynonymeEnglish(std::string_view name) { WriteSetting(kSettingsSection, kKeySynonymeEnglish, name); }
void WriteSynonymeGerman(std::string_view name) { WriteSetting(kSettingsSection, kKeySynonymeGerman, name); }

std::string ReadIniPath(std::size_t limit) { return ReadSetting(kHostSection, kKeyIniPath, "", limit); }
std::string ReadStartupPath(std::size_t limit) { return ReadSetting(kHostSection, kKeyStartupPath, "", limit); }
void WriteStartupPath(std::string_view path) { WriteSetting(kHostSection, kKeyStartupPath, path); }

}  // namespace parlino::engine
