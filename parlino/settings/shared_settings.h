// The settings every part of the add-in and the command line reads: the interface
// language, the debug flag and the dictionary directory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "parlino/settings/settings_file.h"

namespace parlino::settings {

// Selects every text, template and help file: 1 = German, 2 = English.
enum class UiLanguage : int { german = 1, english = 2 };

inline constexpr std::string_view kKeyLanguage = "Language";
inline constexpr std::string_view kKeyDebug = "DEBUG";
inline constexpr std::string_view kKeyDictionaryDirectory = "PARLINO-ED";
// The host's settings directory, in the host's section: the add-in proposes its dictionary
// directory below it.
inline constexpr std::string_view kKeyIniPath = "INI-PATH";

// "PARLINO-ED": the dictionary directory without trailing backslash; empty when unset.
std::string ReadDictionaryDirectory(std::size_t limit = kPathLimit);
void WriteDictionaryDirectory(std::string_view directory);

// "INI-PATH" of the host's section; empty when unset.
std::string ReadIniPath(std::size_t limit = kPathLimit);

// "Language": German when the upper-cased value equals "GERMAN", English for any other
// value, nullopt when the key is missing (the caller keeps its own choice).
std::optional<UiLanguage> ReadLanguageSetting();
// The UiLanguage the add-in starts with: the setting's, else German.
UiLanguage ReadUiLanguage();

// "DEBUG" starting with "1".
bool ReadDebugSetting();

}  // namespace parlino::settings
