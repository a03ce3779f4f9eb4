// The definitions file of a dictd database: plain (.dict) or dictzip (.dict.dz).
//
// dictzip is gzip whose FEXTRA field carries the subfield "RA":
// | Offset | Size       | Content                                              |
// |--------|------------|------------------------------------------------------|
// | 0      | 2          | version, 1                                           |
// | 2      | 2          | uncompressed length of every chunk but the last      |
// | 4      | 2          | chunk count n                                        |
// | 6      | 2 * n      | compressed length of each chunk                      |
// All little-endian. Each chunk is raw deflate data ending at a full flush, so any chunk
// inflates on its own: a read inflates only the chunks it touches.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace parlino::dictbuild {

class DictText {
 public:
  // Throws BuildError when the file cannot be read or its dictzip header is damaged.
  explicit DictText(const std::filesystem::path& path);
  // The same over bytes already in memory; name appears in error texts.
  DictText(std::vector<std::uint8_t> bytes, const std::string& name);

  // The bytes [offset, offset + length); throws BuildError when they lie outside the
  // text or a chunk does not inflate.
  std::string Read(std::uint64_t offset, std::uint64_t length);
  std::uint64_t Size() const { return size_; }

 private:
  struct CachedChunk {
    std::size_t index;
    std::string text;
  };
  void ParseDictzipHeader();
  const std::string& Chunk(std::size_t index);

  std::string path_;                // for error texts
  std::vector<std::uint8_t> file_;  // the file as stored (compressed for dictzip)
  bool dictzip_ = false;
  std::uint64_t chunkLength_ = 0;
  std::vector<std::uint64_t> chunkStart_;  // file position of each chunk, plus the end
  std::uint64_t size_ = 0;
  std::list<CachedChunk> cache_;  // most recently used first
};

}  // namespace parlino::dictbuild
