/*
 * Builds paths and gives access to the word processor's settings file. The setting functions take
 * the file's path from windows_directory at the time of the call, so that field must be set first.
 */
#include "setup/core/setup_state.h"

#include "platform/kernel/profile.h"
#include "platform/kernel/windows_directory.h"

namespace setup {
namespace {

constexpr std::size_t kDriveRootLength = 5;
constexpr std::string_view kMissing = "\n";  // no value holds a line break
constexpr std::size_t kUnlimited = 1u << 20;

}  // namespace

std::string join_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  path += '\\';
  path += name;
  return path;
}

std::string without_trailing_separator(std::string_view text) {
  // Takes off one separator at most: "C:\" becomes "C:", and join_path then gives "C:\name"
  // without a doubled backslash.
  if (!text.empty() && (text.back() == '\\' || text.back() == '/')) text.remove_suffix(1);
  return std::string(text);
}

std::string windows_directory_for_settings() {
  const std::string directory = platform::windows_directory();
  // "C:\" has three characters and becomes "C:"; "C:\WINDOWS" stays whole.
  return directory.size() < kDriveRootLength ? directory.substr(0, 2) : directory;
}

std::string SetupState::settings_file() const { return join_path(windows_directory, "winword6.ini"); }

std::string read_setting(const SetupState& state, std::string_view section, std::string_view key, std::size_t limit) {
  // A missing key and an empty value both come back as ""; setting_present tells them apart.
  return platform::read_profile_string(section, key, "", limit, state.settings_file());
}

bool setting_present(const SetupState& state, std::string_view section, std::string_view key) {
  // A key with an empty value counts as present, since "" differs from the line break given as
  // default.
  return platform::read_profile_string(section, key, kMissing, kUnlimited, state.settings_file()) != kMissing;
}

void write_setting(const SetupState& state, std::string_view section, std::string_view key, std::string_view value) {
  platform::write_profile_string(section, key, value, state.settings_file());
}

}  // namespace setup
