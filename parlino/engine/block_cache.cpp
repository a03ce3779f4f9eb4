#include "parlino/engine/block_cache.h"

#include <algorithm>
#include <span>

#include "parlino/codec/codec.h"

namespace parlino::engine {
namespace {

using dataset::BlockFrameStatus;
using dataset::kMaxExpandedBlockLength;
using dataset::kMaxWrittenFrameSize;

// A frame takes up to kMaxWrittenFrameSize bytes at BLOCK, but the compiler's frames are mostly a small
// part of that: the first read takes what most frames need, a second one the rest only
// when the frame's length field asks for more. Of the English-German frames 99.8% fit
// 1024 bytes (median 475); copying the 4096 bytes read before cost about 0.4 us a load.
constexpr std::size_t kFirstFrameRead = 1024;

// What one read of kMaxWrittenFrameSize bytes at block would give.
platform::IoResult ReadFrame(platform::FileHandle file, std::uint32_t block, std::uint8_t* buffer) {
  platform::IoResult read = platform::files().read_at(file, block, buffer, kFirstFrameRead);
  if (read.error != 0 || read.moved < kFirstFrameRead || block > UINT32_MAX - kFirstFrameRead) return read;
  std::span<const std::uint8_t> stream;
  if (dataset::ReadBlockFrame({buffer, read.moved}, stream) != BlockFrameStatus::truncated) return read;
  const platform::IoResult rest =
      platform::files().read_at(file, block + static_cast<std::uint32_t>(kFirstFrameRead), buffer + kFirstFrameRead,
                                kMaxWrittenFrameSize - kFirstFrameRead);
  if (rest.error != 0) return rest;
  read.moved += rest.moved;
  return read;
}

}  // namespace

int BlockCache::OpenEntryTextFile(std::string_view path) {
  if (entryTextFile_ != platform::kNoFile && path == entryTextPath_) return 0;
  CloseEntryTextFile();
  const int opened =
      platform::files().open(path, platform::Access::read_only, platform::Share::deny_none, entryTextFile_);
  if (opened == 0) entryTextPath_ = path;
  return opened;
}

void BlockCache::CloseEntryTextFile() {
  if (entryTextFile_ == platform::kNoFile) return;
  platform::files().close(entryTextFile_);
  entryTextFile_ = platform::kNoFile;
}

BlockLoad BlockCache::LoadBlock(std::string_view path, std::uint32_t block, std::uint32_t needed) {
  const bool sameBlock = static_cast<std::int32_t>(block) == cachedBlock_;
  if (sameBlock && (cachedBlockComplete_ || needed <= static_cast<std::uint32_t>(cachedBlockLength_))) {
    return BlockLoad::loaded;
  }
  if (static_cast<std::int32_t>(block) != heldFrameBlock_) {
    heldFrameBlock_ = -1;
    const int opened = OpenEntryTextFile(path);
    if (opened != 0) {
      session_.Notice(MessageId::fatalReinstall, LowerHex(static_cast<unsigned>(opened)));
      return BlockLoad::openFailed;
    }
    ++blockLoads_;
    const platform::IoResult read = ReadFrame(entryTextFile_, block, session_.recordBuffer());
    if (read.error != 0) {
      CloseEntryTextFile();
      session_.Notice(MessageId::fatalReinstall, "OFFSETDATEI");
      return BlockLoad::readFailed;
    }
    heldFrameBlock_ = static_cast<std::int32_t>(block);
    heldFrameLength_ = read.moved;
  }
  std::span<const std::uint8_t> stream;
  if (dataset::ReadBlockFrame({session_.recordBuffer(), heldFrameLength_}, stream) != BlockFrameStatus::ok) {
    // A length outside 1..kMaxBlockStreamLength, or one that runs past what the file holds.
    heldFrameBlock_ = -1;
    session_.Notice(MessageId::fatalReinstall, "OFFSETDATEI");
    return BlockLoad::badLength;
  }
  const std::int32_t capacity =
      sameBlock ? kMaxExpandedBlockLength
                : static_cast<std::int32_t>(std::min<std::uint32_t>(needed, kMaxExpandedBlockLength));
  const std::int32_t expanded =
      codec::ExpandBlock(session_.blockBuffer(), capacity, stream.data(), static_cast<std::int32_t>(stream.size()),
                         session_.textBuffer(), codec::kWorkAreaSize);
  if (expanded < 0) {
    // BlockBuffer no longer holds the block it held, and the next lookup reads the file again.
    cachedBlock_ = -1;
    heldFrameBlock_ = -1;
    session_.Notice(MessageId::reorganizeDatabase);
    // -1 is the damaged stream itself; the other results are told by the message above.
    if (expanded == -1) session_.Notice(MessageId::fatalReinstall, "CX_DECOMPRESS");
    return BlockLoad::damaged;
  }
  cachedBlock_ = static_cast<std::int32_t>(block);
  cachedBlockLength_ = expanded;
  cachedBlockComplete_ = expanded < capacity || capacity == kMaxExpandedBlockLength;
  return BlockLoad::loaded;
}

}  // namespace parlino::engine
