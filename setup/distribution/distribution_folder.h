// Writes the distribution folder: out/disk1, out/disk2, ... (a folder for each disk a file
// is assigned to), with the programs and setup.inf on disk 1 and every product file
// gzip-compressed under its medium name (the last character replaced by '_').
#pragma once

#include <filesystem>
#include <string>

#include "setup/distribution/distribution_manifest.h"

namespace setup::distribution {

// The label of a disk in setup.inf's "DISKS", e.g. "PARLINO 1/2".
std::string disk_label(char disk, int disk_count);

// Replaces what an earlier build left in out. Throws std::runtime_error for a file that
// cannot be read or written, a name that is not a plain file name, two files of one disk
// with the same medium name, or disks that are not numbered 1, 2, ... without a gap.
void write_distribution(const Manifest& manifest, const std::filesystem::path& out);

// Writes the file's bytes gzip-compressed.
void compress_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace setup::distribution
