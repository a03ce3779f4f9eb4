#include "parlino/codec/match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/kernel/byte_order.h"

namespace parlino::codec {

namespace {

// Bucket image: cell 0 is the insertion index, cells 1 .. depth the ring slots.
constexpr std::int32_t kCellBytes = 2;

std::int32_t EqualBytes(const std::uint8_t* a, const std::uint8_t* b, std::int32_t limit) {
  std::int32_t i = 0;
  while (i + 8 <= limit) {
    const std::uint64_t differ = platform::load_le64(a + i) ^ platform::load_le64(b + i);
    if (differ != 0) return i + std::countr_zero(differ) / 8;
    i += 8;
  }
  while (i < limit && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

std::int32_t MatchFinder::DepthFor(std::int32_t bytes, std::int32_t buckets) {
  return bytes / (kCellBytes * buckets) - 1;
}

MatchFinder::MatchFinder(std::uint8_t* table, std::int32_t buckets, std::int32_t depth, const std::uint8_t* src,
                         std::int32_t srcLen)
    : table_(table),
      buckets_(static_cast<std::uint32_t>(buckets)),
      reciprocal_(0xFFFFFFFFu / buckets_ + 1),
      bucketBytes_(static_cast<std::size_t>(depth + 1) * kCellBytes),
      depth_(depth),
      src_(src),
      srcLen_(srcLen) {
  std::memset(table_, 0xFF, buckets_ * bucketBytes_);
  for (std::uint32_t h = 0; h < buckets_; ++h) platform::store_native16(Bucket(h), 0);
}

Match MatchFinder::Longest(std::int32_t p) const {
  const std::uint8_t* bucket = Bucket(Hash(p));
  const std::int32_t insertAt = platform::load_native16(bucket);
  const std::uint8_t* slots = bucket + kCellBytes;
  // No candidate can be longer than this; reaching it ends the search.
  const std::int32_t reachable = std::min(srcLen_ - p, kMaxLength);
  Match best;

  // Returns true when nothing longer can follow.
  auto consider = [&](std::int32_t slot) {
    const std::int32_t c = platform::load_native16(slots + kCellBytes * slot);
    const std::int32_t limit = std::min(p - c, reachable);
    // A candidate replaces the best only when strictly longer, so it must agree with p at
    // the best length (the quick test) and have room beyond it.
    if (limit <= best.length || src_[c + best.length] != src_[p + best.length]) return false;
    const std::int32_t length = EqualBytes(src_ + c, src_ + p, limit);
    if (length > best.length) best = Match{length, c};
    return best.length == reachable;
  };

  for (std::int32_t slot = insertAt - 1; slot >= 0; --slot) {
    if (consider(slot)) return best;
  }
  if (platform::load_native16(slots + kCellBytes * insertAt) != kEmpty) {
    for (std::int32_t slot = depth_ - 1; slot >= insertAt; --slot) {
      if (consider(slot)) return best;
    }
  }
  return best;
}

void MatchFinder::Insert(std::int32_t from, std::int32_t to) {
  for (std::int32_t q = from; q < to; ++q) {
    std::uint8_t* bucket = Bucket(Hash(q));
    std::int32_t insertAt = platform::load_native16(bucket);
    platform::store_native16(bucket + kCellBytes * (1 + insertAt), static_cast<std::uint16_t>(q));
    if (++insertAt == depth_) insertAt = 0;
    platform::store_native16(bucket, static_cast<std::uint16_t>(insertAt));
  }
}

}  // namespace parlino::codec
