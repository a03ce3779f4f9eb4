/*
 * Links a small profile file to the TrueType file it names, and copies that font into the user's
 * font directory. Creating a resource writes one key; adding it reads the key back, splits the
 * path found there and hands the parts to install_file. A resource must therefore be written
 * before it can be added. No state is kept in memory between calls.
 */
#include "platform/kernel/font_resources.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/kernel/file_install.h"
#include "platform/kernel/file_services.h"
#include "platform/kernel/profile.h"

namespace platform {
namespace {

constexpr std::string_view kResourceSection = "Scalable Font Resource";
constexpr std::string_view kTrueTypeKey = "TrueType";
constexpr std::size_t kPathLimit = 4096;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  // A std::string must not be built from a null pointer, so an unset variable becomes an empty
  // string.
  return value != nullptr ? std::string(value) : std::string();
}

// The last component of a DOS-style path, and what lies before it.
std::size_t last_separator(std::string_view path) { return path.find_last_of("\\/"); }

std::string_view file_name_of(std::string_view path) {
  const std::size_t at = last_separator(path);
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

std::string_view directory_of(std::string_view path) {
  const std::size_t at = last_separator(path);
  return at == std::string_view::npos ? std::string_view(".") : path.substr(0, at);
}

// Cuts at the last dot only: "A.B.FOT" gives "A.B".
std::string stem_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace

bool create_scalable_font_resource(std::string_view resource_file, std::string_view truetype_file) {
  // Zero counts as found here; any other answer refuses before the resource file is written.
  if (files().exists(truetype_file) != 0) return false;
  return write_profile_string(kResourceSection, kTrueTypeKey, truetype_file, resource_file);
}

std::string font_resource_truetype_file(std::string_view resource_file) {
  return read_profile_string(kResourceSection, kTrueTypeKey, "", kPathLimit, resource_file);
}

std::string user_font_directory() {
  std::string data_home = environment("XDG_DATA_HOME");
  if (data_home.empty()) data_home = environment("HOME") + "/.local/share";
  return data_home + "/fonts";
}

bool add_font_resource(std::string_view resource_file) {
  const std::string truetype = font_resource_truetype_file(resource_file);
  // A missing key reads as the empty default, so a file without the entry ends here.
  if (truetype.empty()) return false;
  const std::string fonts = user_font_directory();
  std::error_code ignored;
  std::filesystem::create_directories(fonts, ignored);
  // The installed name follows the resource, not the font: "C:\X\ONE.FOT" naming "TWO.TTF"
  // installs as "ONE.ttf".
  const std::string installed_name = stem_of(file_name_of(resource_file)) + ".ttf";
  InstallRequest request;
  request.source_name = file_name_of(truetype);
  request.source_directory = directory_of(truetype);
  request.destination_name = installed_name;
  request.destination_directory = fonts;
  request.options = kInstallKeepOldCopy;
  // Any flag at all in the result counts as failure.
  return install_file(request).flags == 0;
}

}  // namespace platform
