// DOS-style paths to host paths. The system builds paths with '\' and upper-cases them
// (ANSI rules) before use, while the host's names are case-sensitive: each component that
// is missing in its exact spelling is looked up case-insensitively in its directory.
// A drive prefix ("C:") stands for the host's root: "C:\DICT\X.IDX" is "/DICT/X.IDX"
// resolved from "/", "C:X.IDX" is "X.IDX" resolved from the current directory.
#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/kernel/cp1252.h"
#include "platform/kernel/file_services.h"
#include "platform/kernel/utf8.h"

namespace platform {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive_prefix(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char letter = path[0];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

bool exists_exactly(const std::string& host_path) {
  struct stat info {};
  return ::lstat(host_path.c_str(), &info) == 0;
}

std::string join(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + "/" + std::string(name);
}

// The entry of `directory` that equals `name` ignoring case; the byte-wise smallest one
// when several do, so the choice does not depend on the directory's order. Empty if none.
std::string find_ignoring_case(const std::string& directory, std::string_view name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (!names_equal_ignoring_case(candidate, name)) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  ::closedir(dir);
  return best;
}

}  // namespace

std::string resolve_path(std::string_view dos_path) {
  std::string_view rest = dos_path;
  if (has_drive_prefix(rest)) rest.remove_prefix(2);
  std::string resolved = (!rest.empty() && is_separator(rest.front())) ? "/" : "";
  // Once a component is missing, nothing below it can exist: stop looking.
  bool searching = true;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    const std::string_view component = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (component.empty()) continue;
    if (component.find('\0') != std::string_view::npos) searching = false;
    if (component == "." || component == "..") {
      resolved = join(resolved, component);
      continue;
    }
    if (searching) {
      const std::string exact = join(resolved, component);
      if (exists_exactly(exact)) {
        resolved = exact;
        continue;
      }
      const std::string match = find_ignoring_case(resolved, component);
      if (!match.empty()) {
        resolved = join(resolved, match);
        continue;
      }
      searching = false;
    }
    // A new name: the host spells its names in UTF-8.
    resolved = join(resolved, is_valid_utf8(component) ? std::string(component) : cp1252_to_utf8(component));
  }
  return resolved;
}

}  // namespace platform
