// The translation list: a cp1252 text file of semicolon-separated lines, one per translation
// taken over with Translate, and its showing in the host with the phonetic font.
#pragma once

#include <string>
#include <string_view>

#include "parlino/settings/shared_settings.h"
#include "platform/ui/types.h"

namespace parlino::ui {

inline constexpr std::size_t kTranslationFieldLength = 60;

// The line for a translation (without CR LF): keyword unchanged; the translation's first
// 60 characters with ";", CR and LF as blanks; the direction letter; MM/DD/YY of the clock.
std::string TranslationLine(std::string_view keyword, std::string_view translation, char direction);
// The header line a new list starts with.
std::string TranslationListHeader(settings::UiLanguage language);

// Appends the line to the list "TranslateFile", creating it with the header when missing.
// 1 when written, 0 when no list is configured or the file cannot be opened or made.
int AppendTranslation(std::string_view keyword, std::string_view translation, char direction,
                      settings::UiLanguage language);

// Shows the list in the host, or tells the user that none is configured.
void ShowTranslationList(settings::UiLanguage language, platform::ui::Window owner);

}  // namespace parlino::ui
