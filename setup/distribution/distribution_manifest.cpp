/*
 * Reads a manifest line by line into a Manifest, keeping the order of the lines. The first line
 * that is neither skipped nor a valid program or file entry ends the reading with an exception.
 */
#include "setup/distribution/distribution_manifest.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace setup::distribution {
namespace {

// An empty field between tabs is kept, but one after a last tab is not: "file\t0\t1\ta\t" yields
// four fields and is refused for its missing path.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, '\t')) fields.push_back(field);
  return fields;
}

bool single_character(const std::string& field, std::string_view allowed) {
  return field.size() == 1 && allowed.find(field[0]) != std::string_view::npos;
}

}  // namespace

Manifest read_manifest(const std::filesystem::path& manifest_file) {
  std::ifstream in(manifest_file);
  if (!in) throw std::runtime_error("cannot read " + manifest_file.string());
  Manifest manifest;
  std::string line;
  // Skipped lines count too, so the number matches what an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = fields_of(line);
    const auto refuse = [&] {
      throw std::runtime_error(manifest_file.string() + ":" + std::to_string(number) + ": cannot read '" + line + "'");
    };
    if (fields.size() == 2 && fields[0] == "program") {
      manifest.programs.emplace_back(fields[1]);
    } else if (fields.size() == 5 && fields[0] == "file") {
      if (!single_character(fields[1], "0123") || !single_character(fields[2], "123456789") || fields[3].empty()) {
        refuse();
      }
      manifest.files.push_back({fields[1][0], fields[2][0], fields[3], fields[4]});
    } else {
      refuse();
    }
  }
  return manifest;
}

}  // namespace setup::distribution
