// setup.inf: the list of files on the distribution medium, a settings-format file.
//
// Section "APPLICATION", keys "1", "2", ... (the first missing number ends the list), one
// file per key at fixed character positions:
//   0  destination: '0' installation, '1' Windows, '2' system, '3' start-up directory;
//      anything else keeps the previous line's destination
//   2  '1' when the file is stored compressed: its name on the medium then ends in '_'
//   4  the key of its disk in section "DISKS", whose value is the disk's label
//   6  the file's name at its destination, to the end of the value
// Positions 1, 3 and 5 separate the fields and are not read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace setup {

inline constexpr std::string_view kSetupInfName = "setup.inf";

struct InfLine {
  char destination = 0;
  bool compressed = false;
  char disk = 0;
  std::string destination_name;

  // The name on the medium: compressed files have their last character replaced by '_'.
  std::string source_name() const;
};

// Reads a value the way the file's values are read (at most 259 characters).
std::string read_inf_value(std::string_view inf_path, std::string_view section, std::string_view key);
// Line n of "APPLICATION"; nullopt when key n is missing.
std::optional<InfLine> read_application_line(std::string_view inf_path, int n);
// The label of disk `key`; empty when missing.
std::string read_disk_label(std::string_view inf_path, char key);

// Whether a name from the file stays inside the directory it is written below: not empty,
// no path separator, no drive, not "." or "..".
bool is_plain_file_name(std::string_view name);

}  // namespace setup
