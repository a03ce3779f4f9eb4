/*
 * Turns environment settings into host paths: the first non-empty candidate wins, is trimmed of
 * trailing slashes and then created, and the system directory is built on that result.
 */
#include "platform/kernel/windows_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::string from_environment(const char* name) {
  // Unset and empty variables both come out as an empty string, which callers take as not set.
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string home_directory() {
  std::string home = from_environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/";
}

// The length test keeps the root: "/a//" becomes "/a" but "/" stays.
std::string without_trailing_separators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ensure_directory(std::string path) {
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
  return path;
}

}  // namespace

std::string windows_directory() {
  std::string path = from_environment("PARLINO_WINDIR");
  if (path.empty()) {
    std::string data_home = from_environment("XDG_DATA_HOME");
    if (data_home.empty()) data_home = home_directory() + "/.local/share";
    path = data_home + "/parlino/windows";
  }
  return ensure_directory(without_trailing_separators(path));
}

std::string system_directory() {
  const std::string windows = windows_directory();
  // The root keeps its slash, so plain joining would give "//system".
  return ensure_directory(windows == "/" ? "/system" : windows + "/system");
}

}  // namespace platform
