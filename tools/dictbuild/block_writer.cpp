#include "tools/dictbuild/block_writer.h"

#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <span>
#include <thread>

#include "parlino/codec/codec.h"
#include "parlino/dataset/block_frame.h"
#include "tools/dictbuild/build_error.h"

namespace parlino::dictbuild {
namespace {

using dataset::kBlockLengthFieldSize;
using dataset::kMaxExpandedBlockLength;
using dataset::kMaxWrittenFrameSize;

constexpr int kCompressionType = codec::kTypeModelled;
constexpr std::int32_t kWorkSize = codec::kWorkAreaSize;
constexpr std::int32_t kStreamCapacity = codec::kMaxBlockBytes;
// The compressor may write one token, the end token and padding beyond its capacity.
constexpr std::size_t kStreamSlack = 600;
constexpr std::size_t kFirstPadding = 256;

// The framed stream of bytes, or an empty vector when it does not shrink or its frame
// would not fit what a reader takes at BLOCK.
std::vector<std::uint8_t> FrameOf(std::string_view bytes, std::vector<std::uint8_t>& stream,
                                  std::vector<std::uint8_t>& work) {
  const auto srcLen = static_cast<std::int32_t>(bytes.size());
  const std::int32_t length =
      codec::CompressBlock(kCompressionType, stream.data(), kStreamCapacity,
                           reinterpret_cast<const std::uint8_t*>(bytes.data()), srcLen, work.data(), kWorkSize);
  if (length < 0) throw BuildError("CompressBlock refused its parameters (" + std::to_string(length) + ")");
  // A result of srcLen means that the stream did not shrink: its length is unknown.
  if (length == 0 || length >= srcLen) return {};
  if (static_cast<std::size_t>(length) + kBlockLengthFieldSize > kMaxWrittenFrameSize) return {};
  std::vector<std::uint8_t> frame;
  dataset::AppendBlockFrame(frame, std::span(stream.data(), static_cast<std::size_t>(length)));
  return frame;
}

}  // namespace

BlockWriter::BlockWriter(std::FILE* out, std::size_t blockFill) : out_(out), blockFill_(blockFill) {
  if (blockFill == 0 || blockFill > static_cast<std::size_t>(kMaxExpandedBlockLength)) {
    throw BuildError("a block fill of " + std::to_string(blockFill) + " bytes lies outside 1..31000");
  }
}

void BlockWriter::Add(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(kMaxExpandedBlockLength)) {
    throw BuildError("entry text of " + std::to_string(text.size()) + " bytes exceeds a block");
  }
  if (packed_.empty() || (!packed_.back().bytes.empty() && packed_.back().bytes.size() + text.size() > blockFill_)) {
    packed_.push_back({{}, placements_.size(), {}});
  }
  PackedBlock& block = packed_.back();
  block.starts.push_back(block.bytes.size());
  block.bytes += text;
  placements_.push_back({0, 0, static_cast<std::uint32_t>(text.size())});
}

BlockWriter::CodecBuffers::CodecBuffers() : stream(kStreamCapacity + kStreamSlack), work(kWorkSize) {}

std::vector<BlockWriter::Frame> BlockWriter::Encode(const PackedBlock& block, CodecBuffers& buffers) {
  std::vector<std::uint8_t>& stream = buffers.stream;
  std::vector<std::uint8_t>& work = buffers.work;
  std::vector<Frame> frames;
  // Texts [first, last) of the block as one frame, or as several when they do not fit one.
  const std::function<void(std::size_t, std::size_t)> encode = [&](std::size_t first, std::size_t last) {
    const std::size_t begin = block.starts[first];
    const std::size_t end = last < block.starts.size() ? block.starts[last] : block.bytes.size();
    const std::string_view bytes = std::string_view(block.bytes).substr(begin, end - begin);
    std::vector<std::uint8_t> frame = FrameOf(bytes, stream, work);
    // A lone text that does not shrink (a very short one): spaces behind it, outside its
    // DIM, give the compressor something to gain.
    for (std::size_t padding = kFirstPadding;
         frame.empty() && last - first == 1 &&
         bytes.size() + padding <= static_cast<std::size_t>(kMaxExpandedBlockLength);
         padding *= 2) {
      frame = FrameOf(std::string(bytes) + std::string(padding, ' '), stream, work);
    }
    if (!frame.empty()) {
      frames.push_back({std::move(frame), block.firstText + first, last - first, begin});
    } else if (last - first > 1) {
      const std::size_t middle = first + (last - first) / 2;
      encode(first, middle);
      encode(middle, last);
    } else {
      throw BuildError("an entry text of " + std::to_string(bytes.size()) + " bytes does not compress into a block");
    }
  };
  encode(0, block.starts.size());
  return frames;
}

void BlockWriter::Write(const PackedBlock& block, const std::vector<Frame>& frames) {
  for (const Frame& frame : frames) {
    if (written_ > std::numeric_limits<std::uint32_t>::max() - kMaxWrittenFrameSize) {
      throw BuildError("the entry text file would exceed 4 GB");
    }
    if (std::fwrite(frame.bytes.data(), 1, frame.bytes.size(), out_) != frame.bytes.size()) {
      throw BuildError("cannot write the entry text file");
    }
    for (std::size_t i = 0; i < frame.textCount; ++i) {
      TextPlacement& placement = placements_[frame.firstText + i];
      placement.block = static_cast<std::uint32_t>(written_);
      placement.rec = static_cast<std::uint32_t>(block.starts[frame.firstText + i - block.firstText] - frame.base);
    }
    written_ += frame.bytes.size();
    ++blocks_;
  }
}

void BlockWriter::Finish(unsigned threads, const std::function<void(std::size_t, std::size_t)>& progress) {
  std::vector<std::vector<Frame>> encoded(packed_.size());
  std::vector<std::atomic<bool>> ready(packed_.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failureMutex;
  const auto fail = [&] {
    const std::lock_guard lock(failureMutex);
    if (!failure) failure = std::current_exception();
    failed = true;
  };
  // Encodes the next block nobody has taken; false when none is left.
  const auto encodeNext = [&](CodecBuffers& buffers) {
    const std::size_t i = next++;
    if (i >= packed_.size() || failed) return false;
    encoded[i] = Encode(packed_[i], buffers);
    ready[i].store(true, std::memory_order_release);
    return true;
  };
  const auto help = [&] {
    try {
      CodecBuffers buffers;
      while (encodeNext(buffers)) {
      }
    } catch (...) {
      fail();
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(help);
  // The calling thread writes the blocks in order as they become ready, and encodes
  // blocks itself while the next one to write is not.
  try {
    CodecBuffers buffers;
    for (std::size_t written = 0; written < packed_.size() && !failed;) {
      if (ready[written].load(std::memory_order_acquire)) {
        Write(packed_[written], encoded[written]);
        encoded[written] = {};
        ++written;
        if (progress) progress(written, packed_.size());
      } else if (!encodeNext(buffers)) {
        std::this_thread::yield();  // a helper is finishing the block to write next
      }
    }
  } catch (...) {
    fail();
  }
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
  packed_.clear();
  if (std::fflush(out_) != 0) throw BuildError("cannot write the entry text file");
}

}  // namespace parlino::dictbuild
