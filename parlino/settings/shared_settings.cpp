/*
 * Binds the shared settings to their sections and keys and turns raw values into a language or a
 * flag; the language reader checks for presence before it interprets the value.
 */
#include "parlino/settings/shared_settings.h"

#include "platform/kernel/cp1252.h"

namespace parlino::settings {

std::string ReadDictionaryDirectory(std::size_t limit) {
  return ReadSetting(kSettingsSection, kKeyDictionaryDirectory, "", limit);
}

void WriteDictionaryDirectory(std::string_view directory) {
  WriteSetting(kSettingsSection, kKeyDictionaryDirectory, directory);
}

std::string ReadIniPath(std::size_t limit) { return ReadSetting(kHostSection, kKeyIniPath, "", limit); }

std::optional<UiLanguage> ReadLanguageSetting() {
  // Needed because an empty value means English, while a missing key must leave the choice to the
  // caller.
  if (!SettingPresent(kSettingsSection, kKeyLanguage)) return std::nullopt;
  const std::string value = platform::ansi_upper(ReadSetting(kSettingsSection, kKeyLanguage, "", kShortLimit));
  return value == "GERMAN" ? UiLanguage::german : UiLanguage::english;
}

UiLanguage ReadUiLanguage() { return ReadLanguageSetting().value_or(UiLanguage::german); }

bool ReadDebugSetting() { return ReadSetting(kSettingsSection, kKeyDebug, "", kShortLimit).starts_with('1'); }

}  // namespace parlino::settings
