// A directory of its own under $TMPDIR (or /tmp), removed with everything in it.
#pragma once

#include <filesystem>

namespace parlino::dictbuild::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace parlino::dictbuild::testing
