// Inputs for the codec tests: real dictionary entry text and reproducible random data.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace parlino::codec::testing {

// The checked-in sample of FreeDict entries, repeated or cut to `size` bytes.
std::vector<std::uint8_t> EntryText(std::size_t size);

// Uniform random bytes over the first `alphabet` byte values.
std::vector<std::uint8_t> RandomBytes(std::size_t size, int alphabet, std::mt19937& rng);

}  // namespace parlino::codec::testing
