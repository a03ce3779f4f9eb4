/*
 * Typed access to individual settings, all kept in the one section kSettingsSection. Text settings
 * pass straight through to ReadSetting and WriteSetting with their key and fallback, while colours
 * are converted to and from decimal text on the way.
 */
#include "parlino/ui/window_settings.h"

#include <cstdlib>

namespace parlino::ui {
namespace {

using settings::kSettingsSection;
using settings::ReadSetting;
using settings::WriteSetting;

std::string DecimalText(std::uint32_t value) { return std::to_string(value); }

// The presence check keeps a missing key apart from one whose text has no digits: the first gives
// the fallback, the second 0, which is black.
std::uint32_t ReadColour(std::string_view key, std::uint32_t fallback) {
  if (!settings::SettingPresent(kSettingsSection, key)) return fallback;
  return ParseColour(ReadSetting(kSettingsSection, key, "", settings::kShortLimit));
}

}  // namespace

std::uint32_t ParseColour(std::string_view text) {
  // strtoll needs a terminating NUL, which a string_view does not promise.
  const std::string copy(text);
  // Reading 64 bits wide keeps 4294967295 intact before the cast takes the low 32 bits. Text too
  // large even for 64 bits is held at the largest value, whose low half is 0xFFFFFFFF.
  return static_cast<std::uint32_t>(std::strtoll(copy.c_str(), nullptr, 10));
}

std::uint32_t ReadNewColor() { return ReadColour(kKeyNewColor, kDefaultNewColor); }
std::uint32_t ReadChangeColor() { return ReadColour(kKeyChangeColor, kDefaultChangeColor); }
void WriteNewColor(std::uint32_t colour) { WriteSetting(kSettingsSection, kKeyNewColor, DecimalText(colour)); }
void WriteChangeColor(std::uint32_t colour) { WriteSetting(kSettingsSection, kKeyChangeColor, DecimalText(colour)); }

std::string ReadTranslateFile(std::size_t limit) { return ReadSetting(kSettingsSection, kKeyTranslateFile, "", limit); }
void WriteTranslateFile(std::string_view path) { WriteSetting(kSettingsSection, kKeyTranslateFile, path); }
// The fallback name is what callers get until a name has been stored.
std::string ReadSynonymeEnglish(std::size_t limit) {
  return ReadSetting(kSettingsSection, kKeySynonymeEnglish, "English (US)", limit);
}
std::string ReadSynonymeGerman(std::size_t limit) {
  return ReadSetting(kSettingsSection, kKeySynonymeGerman, "Deutsch", limit);
}
void WriteSynonymeEnglish(std::string_view name) { WriteSetting(kSettingsSection, kKeySynonymeEnglish, name); }
void WriteSynonymeGerman(std::string_view name) { WriteSetting(kSettingsSection, kKeySynonymeGerman, name); }

}  // namespace parlino::ui
