/*
 * Holds a library instance for the length of a test and moves whole files to and from byte
 * vectors, whose little-endian fields get16, get32 and block_at decode. The Instance constructor
 * leaves its instance current, so of two built in a row the later one is current until
 * make_current switches back through the saved handle.
 */
#include "support/varrec_support.h"

#include <fstream>
#include <iterator>

#include "molbawin.h"

namespace varrec_test {

Instance::Instance(const std::string& name, int node_buffers, int file_count, int node_sectors) : name_(name) {
  REGMOLBA(name_.c_str());
  SWTMOLBA(name_.c_str());
  handle_ = GETMOLBAGV();
  init_result_ = LOCINTREEX(static_cast<std::int16_t>(node_buffers), static_cast<std::int16_t>(file_count),
                            static_cast<std::int16_t>(node_sectors), 0, 33, 0, 0, 0, 0, 0, 0);
}

Instance::~Instance() {
  // Another instance may be current by now, so the name is made current again first and
  // unregistered only if that worked.
  if (SWTMOLBA(name_.c_str()) == 0) UNRMOLBA(name_.c_str());
}

void Instance::make_current() const { SETMOLBAGV(handle_); }

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::uint16_t get16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // A field that reaches past the end reads as 0 rather than out of bounds; an 11-byte image has
  // no get16 at 10.
  if (at + 2 > bytes.size()) return 0;
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

BlockHeader block_at(const std::vector<std::uint8_t>& bytes, std::uint32_t at) {
  return BlockHeader{get16(bytes, at), get32(bytes, at + 2), get32(bytes, at + 6)};
}

}  // namespace varrec_test
