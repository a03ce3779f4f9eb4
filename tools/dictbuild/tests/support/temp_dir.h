// The shared temporary directory, its path as std::filesystem::path for composing file names.
#pragma once

#include <filesystem>

#include "testing/temp_dir.h"

namespace parlino::dictbuild::testing {

class TempDir {
 public:
  std::filesystem::path path() const { return dir_.path(); }

 private:
  parlino::testing::TempDir dir_;
};

}  // namespace parlino::dictbuild::testing
