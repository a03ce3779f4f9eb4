// Where the product keeps its dictionaries, and pointing the setting "PARLINO-ED" there.
#pragma once

#include <filesystem>

namespace parlino::dictbuild {

// $XDG_DATA_HOME/parlino/dict, or ~/.local/share/parlino/dict when XDG_DATA_HOME is unset.
std::filesystem::path DefaultDataDirectory();

// Writes directory as "PARLINO-ED" unless the setting already names one; true when written.
bool PointSettingAtWhenUnset(const std::filesystem::path& directory);

}  // namespace parlino::dictbuild
