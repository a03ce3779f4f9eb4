// The dictionary directory dialog: asks for the directory of the dictionary files when the
// setting "PARLINO-ED" is missing or names a directory without them. Templates "Setup"
// (German interface) and "SetupE" (English interface).
#pragma once

#include <cstdint>
#include <string_view>

#include "parlino/settings/shared_settings.h"
#include "platform/ui/types.h"

namespace parlino::ui {

inline constexpr int kDirectoryTextId = 1053;
inline constexpr int kDirectoryEditId = 1014;
// The longest directory the dialog stores.
inline constexpr std::size_t kStoredDirectoryLength = 79;

void RegisterDirectoryTemplates();

// Shows the dialog modally over `owner`: 1 after OK (the directory stored), 0 after Cancel,
// -1 when it cannot be made.
std::int16_t AskForDictionaryDirectory(settings::UiLanguage language, platform::ui::Window owner);

platform::ui::LResult SETUP(platform::ui::Window dialog, platform::ui::Message message, platform::ui::WParam word,
                            platform::ui::LParam value);

}  // namespace parlino::ui
