/*
 * Makes a uniquely named directory for a test and removes it with its contents in the destructor.
 * The other methods turn names into paths below it and leave file access and its errors to
 * ReadFile and WriteFile.
 */
#include "testing/temp_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "testing/file_bytes.h"

namespace parlino::testing {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise the directory would be created directly under "/".
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/parlino-test-XXXXXX";
  // mkdtemp replaces the X's in place, so path_ can be taken from pattern only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failed removal without throwing, which a destructor
  // must not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

void TempDir::write(std::string_view name, std::string_view bytes) const { WriteFile(file(name), bytes); }

std::string TempDir::read(std::string_view name) const { return ReadFile(file(name)); }

}  // namespace parlino::testing
