// The entry text file: consecutive keywords' texts packed into blocks of about a chosen
// expanded size (never above 31000 bytes), each compressed with CompressBlock type 3 and
// framed by its 6-byte length. No text crosses a block. Blocks are packed in order and
// compressed on several threads; the file is the same whatever their number.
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

// The expanded size a block is filled up to. The reader expands a block from its start up to
// the entry it shows, and expanding dominates showing an entry: smaller blocks show entries
// faster, at the cost of a larger entry text file. Measured on FreeDict English-German
// (369 316 keywords) against SQLite holding key and zlib-compressed text in a WITHOUT ROWID
// table; list fill + first entry median and data set size as ratios ours/SQLite, compile
// time ours/SQLite load:
//   fill     blocks   fill+entry   size   compile
//   31000      2198     27.1       0.62    0.76
//   16384      4185     20.9       0.64    0.74
//    8192      8496     16.1       0.67    0.81
//    4096     17468     13.7       0.71    0.92
//    2048     35677     11.2       0.76    0.78
//    1024     73884      9.8       0.83    0.85
//     512    148353      9.7       0.92    0.85
// Below 1024 bytes the entry is hardly shown faster (the index calls of the list fill and
// the codec's setup per block remain) while the file approaches SQLite's size.
// Reproduced by bench/run engine (fill+entry) and bench/run dictbuild (size, compile) with
// kDefaultBlockFill set to the row's fill; the benchmarks print each ratio from one run.
inline constexpr std::size_t kDefaultBlockFill = 1024;

class BlockWriter {
 public:
  // Writes to out (a file opened for binary writing); throws BuildError on write errors.
  // A block holds consecutive texts up to blockFill expanded bytes (1..31000); a longer text
  // gets a block of its own.
  explicit BlockWriter(std::FILE* out, std::size_t blockFill = kDefaultBlockFill);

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
    std::size_t firstText = 0;        // placement index of its first text
    std::vector<std::size_t> starts;  // offset of each text in bytes
  };
  // One frame as written: its bytes and the texts it holds.
  struct Frame {
    std::vector<std::uint8_t> bytes;
    std::size_t firstText = 0;
    std::size_t textCount = 0;
    std::size_t base = 0;  // offset in its packed block where the frame's texts start
  };

  // The codec's output and work areas, one pair per encoding thread.
  struct CodecBuffers {
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> work;
    CodecBuffers();
  };

  static std::vector<Frame> Encode(const PackedBlock& block, CodecBuffers& buffers);
  void Write(const PackedBlock& block, const std::vector<Frame>& frames);

  std::FILE* out_;
  std::size_t blockFill_;
  std::vector<PackedBlock> packed_;
  std::vector<TextPlacement> placements_;
  std::uint32_t blocks_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace parlino::dictbuild
