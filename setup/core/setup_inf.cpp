/*
 * Reads setup.inf through the profile functions and splits its file lines by character position. A
 * caller counts n up from 1 until read_application_line gives nullopt, then uses the line's disk
 * key for read_disk_label.
 */
#include "setup/core/setup_inf.h"

#include "platform/kernel/profile.h"

namespace setup {
namespace {

constexpr std::size_t kValueLimit = 260;
// A value can hold no line break, so this default tells a missing key from an empty one.
constexpr std::string_view kMissing = "\n";

constexpr std::size_t kDestinationAt = 0;
constexpr std::size_t kCompressedAt = 2;
constexpr std::size_t kDiskAt = 4;
constexpr std::size_t kNameAt = 6;

// Gives '\0' past the end, so a value of just "1" yields an uncompressed line with no disk key and
// an empty name.
char char_at(std::string_view value, std::size_t position) { return position < value.size() ? value[position] : '\0'; }

}  // namespace

std::string InfLine::source_name() const {
  std::string name = destination_name;
  // "engdeu.idx" becomes "engdeu.id_"; the check for an empty name is needed because back()
  // requires a character.
  if (compressed && !name.empty()) name.back() = '_';
  return name;
}

std::string read_inf_value(std::string_view inf_path, std::string_view section, std::string_view key) {
  return platform::read_profile_string(section, key, "", kValueLimit, inf_path);
}

std::optional<InfLine> read_application_line(std::string_view inf_path, int n) {
  const std::string value =
      platform::read_profile_string("APPLICATION", std::to_string(n), kMissing, kValueLimit, inf_path);
  if (value == kMissing) return std::nullopt;
  InfLine line;
  line.destination = char_at(value, kDestinationAt);
  line.compressed = char_at(value, kCompressedAt) == '1';
  line.disk = char_at(value, kDiskAt);
  // "0 1 2 engdeu.idx" gives destination '0', compressed, disk '2' and the name "engdeu.idx".
  if (value.size() > kNameAt) line.destination_name = value.substr(kNameAt);
  return line;
}

std::string read_disk_label(std::string_view inf_path, char key) {
  if (key == '\0') return {};
  return read_inf_value(inf_path, "DISKS", std::string_view(&key, 1));
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace setup
