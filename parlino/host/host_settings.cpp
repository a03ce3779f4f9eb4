/*
 * Fixes the section and key of each host-side setting and leaves the file access to the settings
 * functions, keeping no state between calls.
 */
#include "parlino/host/host_settings.h"

namespace parlino::host {

using settings::kHostSection;
using settings::ReadSetting;

bool ReadCtl3dOff() {
  return ReadSetting(settings::kSettingsSection, kKeyCtl3d, "", settings::kShortLimit).starts_with('1');
}

std::string ReadStartupPath(std::size_t limit) { return ReadSetting(kHostSection, kKeyStartupPath, "", limit); }
void WriteStartupPath(std::string_view path) { settings::WriteSetting(kHostSection, kKeyStartupPath, path); }

}  // namespace parlino::host
