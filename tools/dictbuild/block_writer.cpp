#include "tools/dictbuild/block_writer.h"

#include <limits>

#include "parlino/codec/codec.h"
#include "parlino/engine/data_set_files.h"
#include "tools/dictbuild/build_error.h"

namespace parlino::dictbuild {
namespace {

using engine::kBlockLengthFieldSize;
using engine::kMaxExpandedBlockLength;
using engine::kMaxWrittenFrameSize;

constexpr int kCompressionType = 3;
constexpr std::int32_t kWorkSize = 65500;
constexpr std::int32_t kStreamCapacity = 65000;
// The compressor may write one token, the end token and padding beyond its capacity.
constexpr std::size_t kStreamSlack = 600;
constexpr std::size_t kFirstPadding = 256;

}  // namespace

void BlockWriter::Add(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(kMaxExpandedBlockLength)) {
    throw BuildError("entry text of " + std::to_string(text.size()) + " bytes exceeds a block");
  }
  if (pending_.size() + text.size() > static_cast<std::size_t>(kMaxExpandedBlockLength)) FlushPending();
  pendingStarts_.push_back(pending_.size());
  pending_ += text;
  placements_.push_back({static_cast<std::uint32_t>(pendingStarts_.back()), 0, static_cast<std::uint32_t>(text.size())});
}

void BlockWriter::Finish() {
  FlushPending();
  if (std::fflush(out_) != 0) throw BuildError("cannot write the entry text file");
}

void BlockWriter::FlushPending() {
  if (!pendingStarts_.empty()) WriteBlock(0, pendingStarts_.size());
  firstPendingIndex_ += pendingStarts_.size();
  pending_.clear();
  pendingStarts_.clear();
}

void BlockWriter::WriteBlock(std::size_t first, std::size_t last) {
  const std::size_t begin = pendingStarts_[first];
  const std::size_t end = last < pendingStarts_.size() ? pendingStarts_[last] : pending_.size();
  if (TryWriteBlock(pending_.substr(begin, end - begin), first, last)) return;
  if (last - first > 1) {
    const std::size_t middle = first + (last - first) / 2;
    WriteBlock(first, middle);
    WriteBlock(middle, last);
    return;
  }
  // A lone text that does not shrink (a very short one): spaces behind it, outside its
  // DIM, give the compressor something to gain.
  const std::string text = pending_.substr(begin, end - begin);
  for (std::size_t padding = kFirstPadding; text.size() + padding <= static_cast<std::size_t>(kMaxExpandedBlockLength);
       padding *= 2) {
    if (TryWriteBlock(text + std::string(padding, ' '), first, last)) return;
  }
  throw BuildError("an entry text of " + std::to_string(text.size()) + " bytes does not compress into a block");
}

bool BlockWriter::TryWriteBlock(std::string block, std::size_t first, std::size_t last) {
  stream_.resize(kStreamCapacity + kStreamSlack);
  work_.resize(kWorkSize);
  const auto srcLen = static_cast<std::int32_t>(block.size());
  const std::int32_t length =
      codec::CompressBlock(kCompressionType, stream_.data(), kStreamCapacity,
                           reinterpret_cast<const std::uint8_t*>(block.data()), srcLen, work_.data(), kWorkSize);
  if (length < 0) throw BuildError("CompressBlock refused its parameters (" + std::to_string(length) + ")");
  // A result of srcLen means that the stream did not shrink: its length is unknown.
  if (length == 0 || length >= srcLen) return false;
  if (static_cast<std::size_t>(length) + kBlockLengthFieldSize > kMaxWrittenFrameSize) return false;
  if (written_ > std::numeric_limits<std::uint32_t>::max() - kMaxWrittenFrameSize) {
    throw BuildError("the entry text file would exceed 4 GB");
  }
  frame_.clear();
  engine::AppendBlockFrame(frame_, std::span(stream_.data(), static_cast<std::size_t>(length)));
  if (std::fwrite(frame_.data(), 1, frame_.size(), out_) != frame_.size()) {
    throw BuildError("cannot write the entry text file");
  }
  const std::size_t base = pendingStarts_[first];
  for (std::size_t i = first; i < last; ++i) {
    TextPlacement& placement = placements_[firstPendingIndex_ + i];
    placement.block = static_cast<std::uint32_t>(written_);
    placement.rec = static_cast<std::uint32_t>(pendingStarts_[i] - base);
  }
  written_ += frame_.size();
  ++blocks_;
  return true;
}

}  // namespace parlino::dictbuild
