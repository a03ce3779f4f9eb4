// Whole files and byte images for tests: reading and writing a file in one call, and
// patching or peeking little-endian fields of an image in memory, bounds-checked so that
// a wrong offset fails the test instead of writing beside the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace parlino::testing {

// Throw std::runtime_error when the file cannot be read or written whole.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::vector<std::uint8_t> ReadImage(const std::filesystem::path& path);
void WriteImage(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// width bytes (1..4) of value at image[at], least significant first.
template <class Image>
void PatchLittleEndian(Image& image, std::size_t at, std::uint32_t value, int width) {
  if (width < 1 || width > 4 || at > image.size() || image.size() - at < static_cast<std::size_t>(width)) {
    throw std::out_of_range("patch outside the image");
  }
  for (int i = 0; i < width; ++i) image[at + i] = static_cast<typename Image::value_type>(value >> (8 * i));
}

template <class Image>
std::uint32_t PeekLittleEndian(const Image& image, std::size_t at, int width) {
  if (width < 1 || width > 4 || at > image.size() || image.size() - at < static_cast<std::size_t>(width)) {
    throw std::out_of_range("peek outside the image");
  }
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(image[at + i]);
  return value;
}

}  // namespace parlino::testing
