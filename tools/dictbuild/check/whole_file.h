// A whole file in memory, as the compiler reads its sources and the checker a data set:
// into a std::string or a std::vector<std::uint8_t>. Throws BuildError naming the file.
#pragma once

#include <filesystem>
#include <fstream>

#include "tools/dictbuild/build_error.h"

namespace parlino::dictbuild {

template <class Bytes>
Bytes ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw BuildError("cannot open " + path.string());
  Bytes bytes(static_cast<std::size_t>(in.tellg()), {});
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    throw BuildError("cannot read " + path.string());
  }
  return bytes;
}

}  // namespace parlino::dictbuild
