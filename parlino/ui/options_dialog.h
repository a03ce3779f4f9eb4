// The options dialog ("Optionen" / "Options"): the language names handed to the host's
// proofing tools and the path of the translation list.
#pragma once

#include "parlino/settings/shared_settings.h"
#include "platform/ui/types.h"

namespace parlino::ui {

inline constexpr int kTranslateFileEdit = 1052;
inline constexpr int kGermanNameEdit = 1051;
inline constexpr int kEnglishNameEdit = 1023;

// Modal over owner; 1 after OK (the settings written), 0 after Close or Escape.
platform::ui::LResult RunOptionsDialog(platform::ui::Window owner, settings::UiLanguage language);

platform::ui::LResult OPTIONEN(platform::ui::Window dialog, platform::ui::Message message, platform::ui::WParam word,
                               platform::ui::LParam value);

}  // namespace parlino::ui
