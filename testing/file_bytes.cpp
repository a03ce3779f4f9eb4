/*
 * Reads and writes whole files in binary mode, as strings or as byte vectors. Both forms pass
 * through ReadFile and Write, which throw std::runtime_error naming the path.
 */
#include "testing/file_bytes.h"

#include <fstream>
#include <iterator>

namespace parlino::testing {
namespace {

void Write(const std::filesystem::path& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  // This also catches a failed open, since writing to an unopened stream leaves it in the failed
  // state.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) { Write(path, bytes.data(), bytes.size()); }

std::vector<std::uint8_t> ReadImage(const std::filesystem::path& path) {
  const std::string bytes = ReadFile(path);
  // The conversion to uint8_t is modulo 256, so a char of -1 becomes 0xFF and the byte is kept
  // even where char is signed.
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void WriteImage(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  Write(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace parlino::testing
