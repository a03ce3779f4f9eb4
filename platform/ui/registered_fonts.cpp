/*
 * Loads the TrueType fonts named in the fonts section of the settings file and returns how many
 * succeeded. Each entry leads to a font resource, which names the TrueType file to load; an entry
 * that fails at any step is passed over.
 */
#include "platform/kernel/file_services.h"
#include "platform/kernel/font_resources.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/windows_directory.h"
#include "platform/ui/drawing.h"

namespace platform::ui {

int load_registered_fonts() {
  constexpr std::string_view kTrueTypeSuffix = " (TrueType)";
  int loaded = 0;
  for (const auto& [face, resource] : read_profile_section(kFontsSection, kWindowsSettingsFile)) {
    if (!face.ends_with(kTrueTypeSuffix) || resource.empty()) continue;
    // A resource without a directory lies in the system directory.
    const bool bare = resource.find_first_of("\\/:") == std::string::npos;
    const std::string truetype = font_resource_truetype_file(bare ? system_directory() + "\\" + resource : resource);
    if (!truetype.empty() && load_font_file(resolve_path(truetype))) ++loaded;
  }
  return loaded;
}

}  // namespace platform::ui
