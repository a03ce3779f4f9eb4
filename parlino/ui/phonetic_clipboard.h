// The add-in's clipboard text: phonetic codes leave as the IPA symbols they stand for, so
// other programs paste real symbols, and IPA symbols pasted back become phonetic codes.
#pragma once

#include <string>
#include <string_view>

namespace parlino::ui {

// Installs the conversion below as the window platform's clipboard text conversion.
void InstallPhoneticClipboard();

std::u32string PhoneticTextToUnicode(std::string_view cp1252);
// Characters with neither a phonetic code nor a cp1252 byte become '?'.
std::string UnicodeToPhoneticText(std::u32string_view unicode);

}  // namespace parlino::ui
