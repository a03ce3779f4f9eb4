// setup's resources: its dialog templates in German and English, its two icons and its
// accelerator table.
#pragma once

#include <cstdint>
#include <string_view>

#include "setup/core/setup_language.h"

namespace setup::dialogs {

inline constexpr int kInstallIconId = 100;  // INSTALL
inline constexpr int kDiskIconId = 101;     // DISKETTEN

// "SETUPACC": F3 sends the main window command 3, which nothing handles.
inline constexpr std::string_view kSetupAccelerators = "SETUPACC";
inline constexpr std::uint16_t kF3Command = 3;

enum class SetupDialog { choose_language, welcome, directory, copy, disk_prompt, message };

// The template's name for the language ("SETUP" / "SETUPENG", ...; "CHOOSELANG" for both).
std::string_view template_name(SetupDialog dialog, SetupLanguage language);

// Registers every template, icon and the accelerator table; once per program.
void register_setup_templates();
void register_setup_icons();
void register_setup_accelerators();

}  // namespace setup::dialogs
