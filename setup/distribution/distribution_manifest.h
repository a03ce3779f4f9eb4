// What goes into the distribution folder, one line each (fields separated by tabs):
//   program <path>                            copied unchanged into disk 1: setup and
//                                             what it needs to run
//   file <destination> <disk> <name> <path>   a product file: its setup.inf destination
//                                             ('0' installation, '1' Windows, '2' system,
//                                             '3' start-up directory), its disk ('1' ...),
//                                             its name at the destination
// Empty lines and lines starting with '#' are skipped.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace setup::distribution {

struct ProductFile {
  char destination = '0';
  char disk = '1';
  std::string name;
  std::filesystem::path path;
};

struct Manifest {
  std::vector<std::filesystem::path> programs;
  std::vector<ProductFile> files;
};

// Throws std::runtime_error naming the line for a line it cannot read.
Manifest read_manifest(const std::filesystem::path& manifest_file);

}  // namespace setup::distribution
