// Where the product keeps its dictionaries, and pointing the setting "PARLINO-ED" there.
#pragma once

#include <filesystem>

namespace parlino::dictbuild {

// $XDG_DATA_HOME/parlino/dict, or ~/.local/share/parlino/dict when XDG_DATA_HOME is unset.
std::filesystem::path DefaultDataDirectory();

enum class SettingWrite { alreadySet, written, failed };

// Writes directory as "PARLINO-ED" unless the setting already names one; failed when the
// settings file does not hold it afterwards (not writable, disk full).
SettingWrite PointSettingAtWhenUnset(const std::filesystem::path& directory);

}  // namespace parlino::dictbuild
