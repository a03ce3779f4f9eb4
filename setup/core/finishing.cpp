/*
 * Writes the add-in's settings, then sets up the font from the file in the system directory. The
 * state's directories must be filled in before the call.
 */
#include "setup/core/finishing.h"

#include "platform/kernel/file_services.h"
#include "platform/kernel/font_resources.h"
#include "platform/kernel/profile.h"

namespace setup {

void finish_installation(const SetupState& state) {
  write_setting(state, kAddInSection, kDictionaryDirectoryKey, state.installation_directory);
  write_setting(state, kAddInSection, kLanguageKey, state.language == SetupLanguage::german ? "GERMAN" : "ENGLISH");
  write_setting(state, kAddInSection, kTranslateFileKey, join_path(state.installation_directory, "tralate.txt"));

  const std::string resource = join_path(state.system_directory, kFontResourceName);
  // A resource from an earlier installation goes first, so that the new one is made under a free
  // name.
  platform::files().remove(resource);
  platform::create_scalable_font_resource(resource, join_path(state.system_directory, kFontFileName));
  // Needs the resource made above; the entry written next has Windows load the font in later
  // sessions.
  platform::add_font_resource(resource);
  platform::write_profile_string(platform::kFontsSection, kFontEntry, kFontEntryValue, platform::kWindowsSettingsFile);
}

}  // namespace setup
