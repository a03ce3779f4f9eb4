// The settings the lookup window and its dialogs read: the list colours of new and changed
// entries, the translation list's file and the language names handed to the proofing tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "parlino/settings/settings_file.h"

namespace parlino::ui {

inline constexpr std::string_view kKeyTranslateFile = "TranslateFile";
inline constexpr std::string_view kKeySynonymeEnglish = "SynonymeEnglish";
inline constexpr std::string_view kKeySynonymeGerman = "SynonymeGerman";
inline constexpr std::string_view kKeyNewColor = "NewColor";
inline constexpr std::string_view kKeyChangeColor = "ChangeColor";

// Read limits of the callers' buffers, in bytes.
inline constexpr std::size_t kTranslateViewLimit = 120;  // TranslateFile in the viewer and options
inline constexpr std::size_t kSynonymLimit = 30;         // language names for the proofing tools

inline constexpr std::uint32_t kDefaultNewColor = 16711680;  // blue
inline constexpr std::uint32_t kDefaultChangeColor = 255;    // red

// Colours: decimal text of a 32-bit value (red in the low byte, then green, then blue).
std::uint32_t ReadNewColor();
std::uint32_t ReadChangeColor();
void WriteNewColor(std::uint32_t colour);
void WriteChangeColor(std::uint32_t colour);
// A colour's text as C's decimal conversion reads it: leading white space and a sign
// taken, then the digits up to the first other character (none: 0), the value wrapped to
// 32 bits, so that "-1" is 0xFFFFFFFF and " 12abc" is 12.
std::uint32_t ParseColour(std::string_view text);

std::string ReadTranslateFile(std::size_t limit = settings::kPathLimit);
void WriteTranslateFile(std::string_view path);
std::string ReadSynonymeEnglish(std::size_t limit = kSynonymLimit);
std::string ReadSynonymeGerman(std::size_t limit = kSynonymLimit);
void WriteSynonymeEnglish(std::string_view name);
void WriteSynonymeGerman(std::string_view name);

}  // namespace parlino::ui
