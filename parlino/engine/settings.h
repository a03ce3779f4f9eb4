// The add-in's settings: keys of section "Morvenhal" and two of the host's section
// "Microsoft Word" in "winword6.ini" in the Windows directory. Every reader and writer
// rebuilds the file's path; nothing is cached, so a value written by another program
// (setup, a second window) is seen at the next read.
//
// Readers take the limit of their caller's buffer: a value longer than the limit is cut
// to the limit less one byte. Values are Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlino::engine {

// Selects every text, template and help file: 1 = German, 2 = English.
enum class UiLanguage : int { german = 1, english = 2 };

inline constexpr std::string_view kSettingsSection = "Morvenhal";
inline constexpr std::string_view kHostSection = "Microsoft Word";

inline constexpr std::string_view kKeyLanguage = "Language";
inline constexpr std::string_view kKeyDebug = "DEBUG";
inline constexpr std::string_view kKeyDictionaryDirectory = "PARLINO-ED";
inline constexpr std::string_view kKeyTranslateFile = "TranslateFile";
inline constexpr std::string_view kKeySynonymeEnglish = "SynonymeEnglish";
inline constexpr std::string_view kKeySynonymeGerman = "SynonymeGerman";
inline constexpr std::string_view kKeyNewColor = "NewColor";
inline constexpr std::string_view kKeyChangeColor = "ChangeColor";
inline constexpr std::string_view kKeyCtl3d = "CTL3D";
inline constexpr std::string_view kKeyIniPath = "INI-PATH";
inline constexpr std::string_view kKeyStartupPath = "STARTUP-PATH";

// Read limits of the callers' buffers, in bytes.
inline constexpr std::size_t kShortLimit = 100;          // Language, DEBUG, colours, CTL3D, dialogs
inline constexpr std::size_t kPathLimit = 260;           // PARLINO-ED at open, TranslateFile writer
inline constexpr std::size_t kTranslateViewLimit = 120;  // TranslateFile in the viewer and options
inline constexpr std::size_t kSynonymLimit = 30;         // language names for the proofing tools

inline constexpr std::uint32_t kDefaultNewColor = 16711680;  // blue
inline constexpr std::uint32_t kDefaultChangeColor = 255;    // red

// The Windows directory followed by "\winword6.ini"; a drive root ("C:\") is cut after
// its second character first, giving "C:\winword6.ini".
std::string SettingsFilePath();
std::string SettingsFilePathFor(std::string_view windowsDirectory);

// One key: its value cut to limit - 1 bytes, or fallback when the key is missing.
std::string ReadSetting(std::string_view section, std::string_view key, std::string_view fallback,
                        std::size_t limit);
// Whether the key is present at all (an empty value counts as present).
bool SettingPresent(std::string_view section, std::string_view key);
void WriteSetting(std::string_view section, std::string_view key, std::string_view value);

// "PARLINO-ED": the dictionary directory without trailing backslash; empty when unset.
std::string ReadDictionaryDirectory(std::size_t limit = kPathLimit);
void WriteDictionaryDirectory(std::string_view directory);

// "Language": German when the upper-cased value equals "GERMAN", English for any other
// value, nullopt when the key is missing (the caller keeps its own choice).
std::optional<UiLanguage> ReadLanguageSetting();
// The UiLanguage the add-in starts with: the setting's, else German.
UiLanguage ReadUiLanguage();

// "DEBUG" starting with "1".
bool ReadDebugSetting();
// "CTL3D" starting with "1" switches the three-dimensional look off.
bool ReadCtl3dOff();

// Colours: decimal text of a 32-bit value (red in the low byte, then green, then blue).
std::uint32_t ReadNewColor();
std::uint32_t ReadChangeColor();
void WriteNewColor(std::uint32_t colour);
void WriteChangeColor(std::uint32_t colour);
// The reader's conversion of a colour's text: C-style decimal of the whole text, as a
// 32-bit value (a leading sign is honoured, anything after the digits ignored).
std::uint32_t ParseColour(std::string_view text);

std::string ReadTranslateFile(std::size_t limit = kPathLimit);
void WriteTranslateFile(std::string_view path);
std::string ReadSynonymeEnglish(std::size_t limit = kSynonymLimit);
std::string ReadSynonymeGerman(std::size_t limit = kSynonymLimit);
void WriteSynonymeEnglish(std::string_view name);
void WriteSynonymeGerman(std::string_view name);

// The host's section: its settings directory and its start-up directory (empty when unset).
std::string ReadIniPath(std::size_t limit = kPathLimit);
std::string ReadStartupPath(std::size_t limit = kPathLimit);
void WriteStartupPath(std::string_view path);

}  // namespace parlino::engine
