// The last steps of a complete copy: the add-in's settings and the phonetic font.
#pragma once

#include "setup/core/setup_state.h"

namespace setup {

inline constexpr std::string_view kFontResourceName = "arialph.fot";
inline constexpr std::string_view kFontFileName = "arialph.ttr";
inline constexpr std::string_view kFontEntry = "Zudid Iduvidez (TrueType)";
inline constexpr std::string_view kFontEntryValue = "ARIALPH.FOT";

// "PARLINO-ED", "Language" and "TranslateFile" into the settings file; then the font
// resource is made from the TrueType file in the system directory, added and registered
// in the Windows settings file. Neither writes nor font calls are checked.
void finish_installation(const SetupState& state);

}  // namespace setup
