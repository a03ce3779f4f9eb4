#include "parlino/engine/settings.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/kernel/cp1252.h"
#include "platform/kernel/file_services.h"

namespace parlino::engine {
namespace {

constexpr std::size_t kDriveRootLength = 5;

// The Windows directory: $PARLINO_WINDIR, else $XDG_DATA_HOME/parlino/windows, else
// ~/.local/share/parlino/windows; created on first use.
std::string WindowsDirectory() {
  std::string directory;
  if (const char* windir = std::getenv("PARLINO_WINDIR"); windir != nullptr && *windir != '\0') {
    directory = windir;
  } else if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    directory = std::string(data) + "/parlino/windows";
  } else {
    const char* home = std::getenv("HOME");
    directory = std::string(home != nullptr ? home : ".") + "/.local/share/parlino/windows";
  }
  std::error_code ignored;
  std::filesystem::create_directories(directory, ignored);
  return directory;
}

// Section and key names compare without case, as the system's profile calls do; values
// are kept as the bytes they are.
struct Profile {
  CSimpleIniA ini{false, false, false};
  std::string hostPath;

  Profile() : hostPath(platform::resolve_path(SettingsFilePath())) { ini.LoadFile(hostPath.c_str()); }
};

std::string Cut(std::string value, std::size_t limit) {
  if (limit == 0) return {};
  if (value.size() > limit - 1) value.resize(limit - 1);
  return value;
}

std::string DecimalText(std::uint32_t value) { return std::to_string(value); }

std::uint32_t ReadColour(std::string_view key, std::uint32_t fallback) {
  if (!SettingPresent(kSettingsSection, key)) return fallback;
  return ParseColour(ReadSetting(kSettingsSection, key, "", kShortLimit));
}

}  // namespace

std::string SettingsFilePathFor(std::string_view windowsDirectory) {
  std::string path(windowsDirectory.substr(0, windowsDirectory.size() < kDriveRootLength ? 2 : windowsDirectory.size()));
  path += "\\winword6.ini";
  return path;
}

std::string SettingsFilePath() { return SettingsFilePathFor(WindowsDirectory()); }

std::string ReadSetting(std::string_view section, std::string_view key, std::string_view fallback,
                        std::size_t limit) {
  Profile profile;
  const char* value = profile.ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  return Cut(value != nullptr ? std::string(value) : std::string(fallback), limit);
}

bool SettingPresent(std::string_view section, std::string_view key) {
  Profile profile;
  return profile.ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr) != nullptr;
}

void WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
  Profile profile;
  profile.ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), std::string(value).c_str());
  profile.ini.SaveFile(profile.hostPath.c_str(), false);
}

std::string ReadDictionaryDirectory(std::size_t limit) {
  return ReadSetting(kSettingsSection, kKeyDictionaryDirectory, "", limit);
}
void WriteDictionaryDirectory(std::string_view directory) {
  WriteSetting(kSettingsSection, kKeyDictionaryDirectory, directory);
}

std::optional<UiLanguage> ReadLanguageSetting() {
  if (!SettingPresent(kSettingsSection, kKeyLanguage)) return std::nullopt;
  const std::string value = platform::ansi_upper(ReadSetting(kSettingsSection, kKeyLanguage, "", kShortLimit));
  return value == "GERMAN" ? UiLanguage::german : UiLanguage::english;
}

UiLanguage ReadUiLanguage() { return ReadLanguageSetting().value_or(UiLanguage::german); }

bool ReadDebugSetting() { return ReadSetting(kSettingsSection, kKeyDebug, "", kShortLimit).starts_with('1'); }
bool ReadCtl3dOff() { return ReadSetting(kSettingsSection, kKeyCtl3d, "", kShortLimit).starts_with('1'); }

std::uint32_t ParseColour(std::string_view text) {
  // strtol's reading of the whole text, as the original conversion did.
  const std::string copy(text);
  return static_cast<std::uint32_t>(std::strtoll(copy.c_str(), nullptr, 10));
}

std::uint32_t ReadNewColor() { return ReadColour(kKeyNewColor, kDefaultNewColor); }
std::uint32_t ReadChangeColor() { return ReadColour(kKeyChangeColor, kDefaultChangeColor); }
void WriteNewColor(std::uint32_t colour) { WriteSetting(kSettingsSection, kKeyNewColor, DecimalText(colour)); }
void WriteChangeColor(std::uint32_t colour) { WriteSetting(kSettingsSection, kKeyChangeColor, DecimalText(colour)); }

std::string ReadTranslateFile(std::size_t limit) { return ReadSetting(kSettingsSection, kKeyTranslateFile, "", limit); }
void WriteTranslateFile(std::string_view path) { WriteSetting(kSettingsSection, kKeyTranslateFile, path); }
std::string ReadSynonymeEnglish(std::size_t limit) {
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
