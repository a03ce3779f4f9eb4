/*
 * Finds the default dictionary directory from the environment and records a directory in the
 * shared settings when none is named there yet.
 */
#include "tools/dictbuild/data_directory.h"

#include <cstdlib>

#include "parlino/settings/shared_settings.h"
#include "tools/dictbuild/build_error.h"

namespace parlino::dictbuild {

std::filesystem::path DefaultDataDirectory() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // An empty or relative XDG_DATA_HOME is passed over like an unset one: "data" falls through to
  // HOME.
  if (dataHome != nullptr && *dataHome == '/') return std::filesystem::path(dataHome) / "parlino" / "dict";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') throw BuildError("neither XDG_DATA_HOME nor HOME is set");
  return std::filesystem::path(home) / ".local" / "share" / "parlino" / "dict";
}

SettingWrite PointSettingAtWhenUnset(const std::filesystem::path& directory) {
  if (!settings::ReadDictionaryDirectory().empty()) return SettingWrite::alreadySet;
  // Made absolute, as the setting must hold in whatever working directory it is read later.
  const std::string path = std::filesystem::absolute(directory).lexically_normal().string();
  settings::WriteDictionaryDirectory(path);
  // The profile writer reports no failure: reading the value back tells.
  return settings::ReadDictionaryDirectory() == path ? SettingWrite::written : SettingWrite::failed;
}

}  // namespace parlino::dictbuild
