// The entry text file: consecutive keywords' texts packed into blocks that expand to at
// most 31000 bytes, each compressed with CompressBlock type 3 and framed by its 6-byte
// length. No text crosses a block. Blocks are packed in order and compressed on several
// threads; the file is the same whatever their number.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace parlino::dictbuild {

struct TextPlacement {
  std::uint32_t rec = 0;
  std::uint32_t block = 0;
  std::uint32_t dim = 0;
};

class BlockWriter {
 public:
  // Writes to out (a file opened for binary writing); throws BuildError on write errors.
  explicit BlockWriter(std::FILE* out) : out_(out) {}

  // Queues a text (at most 31000 bytes); its placement is final after Finish.
  void Add(std::string_view text);
  // Compresses and writes every block; progress is called with the blocks done so far
  // and their total, on the calling thread.
  void Finish(unsigned threads = 1, const std::function<void(std::size_t, std::size_t)>& progress = {});

  const std::vector<TextPlacement>& Placements() const { return placements_; }
  std::uint32_t Blocks() const { return blocks_; }
  std::uint64_t BytesWritten() const { return written_; }

 private:
  struct PackedBlock {
    std::string bytes;
    std::size_t firstText = 0;         // placement index of its first text
    std::vector<std::size_t> starts;   // offset of each text in bytes
  };
  // One frame as written: its bytes and the texts it holds.
  struct Frame {
    std::vector<std::uint8_t> bytes;
    std::size_t firstText = 0;
    std::size_t textCount = 0;
    std::size_t base = 0;  // offset in its packed block where the frame's texts start
  };

  static std::vector<Frame> Encode(const PackedBlock& block);
  void Write(const PackedBlock& block, const std::vector<Frame>& frames);

  std::FILE* out_;
  std::vector<PackedBlock> packed_;
  std::vector<TextPlacement> placements_;
  std::uint32_t blocks_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace parlino::dictbuild
