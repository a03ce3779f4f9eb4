// setup's resources: its dialog templates in German and English and its two icons.
#pragma once

#include <string_view>

#include "setup/core/setup_language.h"

namespace setup::dialogs {

inline constexpr int kInstallIconId = 100;  // INSTALL
inline constexpr int kDiskIconId = 101;     // DISKETTEN

enum class SetupDialog { choose_language, welcome, directory, copy, disk_prompt, message };

// The template's name for the language ("SETUP" / "SETUPENG", ...; "CHOOSELANG" for both).
std::string_view template_name(SetupDialog dialog, SetupLanguage language);

// Registers every template and icon; once per program.
void register_setup_templates();
void register_setup_icons();

}  // namespace setup::dialogs
