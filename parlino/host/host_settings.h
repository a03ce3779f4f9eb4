// The settings the add-in's host side reads: the three-dimensional look and the start-up
// directory in the host's own section "Microsoft Word".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "parlino/settings/settings_file.h"

namespace parlino::host {

inline constexpr std::string_view kKeyCtl3d = "CTL3D";
inline constexpr std::string_view kKeyStartupPath = "STARTUP-PATH";

// "CTL3D" starting with "1" switches the three-dimensional look off.
bool ReadCtl3dOff();

// "STARTUP-PATH" of the host's section; empty when unset.
std::string ReadStartupPath(std::size_t limit = settings::kPathLimit);
void WriteStartupPath(std::string_view path);

}  // namespace parlino::host
