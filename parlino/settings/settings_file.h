// The add-in's settings file: keys of section "Morvenhal" and of the host's section
// "Microsoft Word" in "winword6.ini" in the Windows directory. Every reader and writer
// rebuilds the file's path; nothing is cached, so a value written by another program
// (setup, a second window) is seen at the next read.
//
// Readers take the limit of their caller's buffer: a value longer than the limit is cut
// to the limit less one byte. Values are Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlino::settings {

inline constexpr std::string_view kSettingsSection = "Morvenhal";
inline constexpr std::string_view kHostSection = "Microsoft Word";

// Read limits of the callers' buffers, in bytes.
inline constexpr std::size_t kShortLimit = 100;  // Language, DEBUG, colours, CTL3D, dialogs
inline constexpr std::size_t kPathLimit = 260;   // PARLINO-ED at open, TranslateFile writer

// The Windows directory followed by "\winword6.ini"; a drive root ("C:\") is cut after
// its second character first, giving "C:\winword6.ini".
std::string SettingsFilePath();
std::string SettingsFilePathFor(std::string_view windowsDirectory);

// One key: its value cut to limit - 1 bytes, or fallback when the key is missing.
std::string ReadSetting(std::string_view section, std::string_view key, std::string_view fallback, std::size_t limit);
// Whether the key is present at all (an empty value counts as present).
bool SettingPresent(std::string_view section, std::string_view key);
void WriteSetting(std::string_view section, std::string_view key, std::string_view value);

}  // namespace parlino::settings
