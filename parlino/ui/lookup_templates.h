// The lookup window's templates "DialogDeutsch" and "DialogEnglish": the same controls at
// the same dialog-unit positions, texts by language.
#pragma once

#include <string_view>

#include "parlino/settings/shared_settings.h"

namespace parlino::ui {

inline constexpr std::string_view kDialogDeutsch = "DialogDeutsch";
inline constexpr std::string_view kDialogEnglish = "DialogEnglish";

void RegisterLookupTemplates();
std::string_view LookupTemplateName(settings::UiLanguage language);

}  // namespace parlino::ui
