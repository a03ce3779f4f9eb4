// What setup knows while it runs, and the paths it builds from it. Directories are
// DOS-style paths without a trailing backslash.
#pragma once

#include <string>
#include <string_view>

#include "setup/core/setup_language.h"

namespace setup {

struct SetupState {
  SetupLanguage language = SetupLanguage::german;
  std::string source_directory;        // where the files of the current disk lie
  std::string setup_inf;               // setup.inf of the directory setup started in
  std::string installation_directory;  // from the directory dialog
  std::string windows_directory;       // cut after its second character when shorter than 5
  std::string system_directory;
  std::string host_settings_directory;  // "INI-PATH" without its trailing backslash

  // The word processor's settings file, "winword6.ini" in the Windows directory.
  std::string settings_file() const;
};

// directory + "\" + name
std::string join_path(std::string_view directory, std::string_view name);
// The text without one trailing backslash (or slash).
std::string without_trailing_separator(std::string_view text);

// The Windows directory as setup and the add-in use it: a drive root ("C:\") is cut after
// its second character.
std::string windows_directory_for_settings();

// The host's section of the settings file and its keys.
inline constexpr std::string_view kHostSection = "Microsoft Word";
inline constexpr std::string_view kIniPathKey = "INI-PATH";
inline constexpr std::string_view kStartupPathKey = "STARTUP-PATH";
// The add-in's section and the keys setup writes.
inline constexpr std::string_view kAddInSection = "Morvenhal";
inline constexpr std::string_view kDictionaryDirectoryKey = "PARLINO-ED";
inline constexpr std::string_view kLanguageKey = "Language";
inline constexpr std::string_view kTranslateFileKey = "TranslateFile";
// The host's keys are read with this limit (99 characters at most).
inline constexpr std::size_t kHostKeyLimit = 100;

// A key of the settings file ("" when missing), and whether it is there at all.
std::string read_setting(const SetupState& state, std::string_view section, std::string_view key, std::size_t limit);
bool setting_present(const SetupState& state, std::string_view section, std::string_view key);
void write_setting(const SetupState& state, std::string_view section, std::string_view key, std::string_view value);

}  // namespace setup
