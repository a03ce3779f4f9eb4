// Writes dictzip files for the tests: gzip with the "RA" chunk table, each chunk ending at
// a full flush, as dictzip itself writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace parlino::dictbuild::testing {

std::vector<std::uint8_t> MakeDictzip(std::string_view text, std::size_t chunkLength);

}  // namespace parlino::dictbuild::testing
