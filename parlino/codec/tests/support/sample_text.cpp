/*
 * Builds byte buffers of a requested size for the codec tests, either by repeating a text file
 * that is read once and then kept, or by drawing from the caller's generator.
 */
#include "support/sample_text.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace parlino::codec::testing {

namespace {

const std::vector<std::uint8_t>& Sample() {
  static const std::vector<std::uint8_t> sample = [] {
    std::ifstream in(PARLINO_SOURCE_DIR "/parlino/codec/tests/data/entry_sample.txt", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without any bytes the loop in EntryText would add nothing and never end. A file that cannot
    // be opened is also caught here.
    if (bytes.empty()) throw std::runtime_error("entry sample missing");
    return bytes;
  }();
  return sample;
}

}  // namespace

std::vector<std::uint8_t> EntryText(std::size_t size) {
  const std::vector<std::uint8_t>& sample = Sample();
  std::vector<std::uint8_t> text;
  text.reserve(size);
  while (text.size() < size) {
    const std::size_t take = std::min(sample.size(), size - text.size());
    text.insert(text.end(), sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return text;
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, int alphabet, std::mt19937& rng) {
  // The draw is made as int and narrowed afterwards, so alphabet must lie in 1..256.
  std::uniform_int_distribution<int> byte(0, alphabet - 1);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
  return bytes;
}

}  // namespace parlino::codec::testing
