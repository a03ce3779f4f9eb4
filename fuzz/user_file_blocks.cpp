// Fuzz target: the walk over a user record file's blocks that the data set check makes.
// Whatever the bytes, it returns positions of blocks inside the image, in ascending order,
// and reads nothing out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "parlino/dataset/user_file_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  std::uint64_t previous = 0;
  for (const std::uint32_t position : parlino::dataset::ActiveUserRecords(image)) {
    if (position < previous || std::uint64_t{position} + 10 > size) std::abort();
    previous = std::uint64_t{position} + 10;
  }
  return 0;
}
