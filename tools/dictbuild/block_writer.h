// The entry text file: consecutive keywords' texts packed into blocks that expand to at
// most 31000 bytes, each compressed with CompressBlock type 3 and framed by its 6-byte
// length. No text crosses a block.
#pragma once

#include <cstdint>
#include <cstdio>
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
  void Finish();

  const std::vector<TextPlacement>& Placements() const { return placements_; }
  std::uint32_t Blocks() const { return blocks_; }
  std::uint64_t BytesWritten() const { return written_; }

 private:
  void FlushPending();
  // Writes texts [first, last) of the pending ones as one block, or as several when
  // their stream would not fit a frame.
  void WriteBlock(std::size_t first, std::size_t last);
  bool TryWriteBlock(std::string block, std::size_t first, std::size_t last);

  std::FILE* out_;
  std::string pending_;
  std::vector<std::size_t> pendingStarts_;  // offset of each pending text in pending_
  std::size_t firstPendingIndex_ = 0;       // placement index of the first pending text
  std::vector<TextPlacement> placements_;
  std::vector<std::uint8_t> stream_;
  std::vector<std::uint8_t> work_;
  std::vector<std::uint8_t> frame_;
  std::uint32_t blocks_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace parlino::dictbuild
