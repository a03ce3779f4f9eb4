// Helpers for the tests of variable-length record files and of several processes sharing
// files: a private temporary directory, an initialised instance, and the raw bytes of a file
// as the library left them on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace varrec_test {

using parlino::testing::TempDir;

// Registers an instance of that name and sizes it; unregisters it on destruction (the test
// closes its files first).
class Instance {
 public:
  Instance(const std::string& name, int node_buffers, int file_count, int node_sectors);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  void make_current() const;
  int init_result() const { return init_result_; }

 private:
  std::string name_;
  void* handle_ = nullptr;
  int init_result_ = -1;
};

std::vector<std::uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::uint16_t get16(const std::vector<std::uint8_t>& bytes, std::size_t at);
std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at);

// The 10-byte header of the block at position at.
struct BlockHeader {
  std::uint16_t mark = 0;
  std::uint32_t total = 0;
  std::uint32_t used = 0;
};
BlockHeader block_at(const std::vector<std::uint8_t>& bytes, std::uint32_t at);

inline constexpr std::uint16_t kActiveMark = 0xFAFA;
inline constexpr std::uint16_t kFreeMark = 0xFDFD;
inline constexpr std::uint16_t kFreeIndexNodeMark = 0xFBBF;
inline constexpr std::uint16_t kAnchorMark = 0xFEFE;

}  // namespace varrec_test
