// The compressor's hashed match finder. Each of the H buckets is a ring of D 16-bit source
// positions with a 16-bit insertion index, all in the work area behind the models. A
// position hashes by its first two bytes; candidates are visited newest to oldest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace parlino::codec {

struct Match {
  std::int32_t length = 0;  // 0 when no candidate shares even the first byte
  std::int32_t position = 0;
};

class MatchFinder {
 public:
  static constexpr std::int32_t kMaxLength = 257;

  // Bucket depth that `bytes` of table give for `buckets` buckets (at least 1 for every
  // accepted work size).
  static std::int32_t DepthFor(std::int32_t bytes, std::int32_t buckets);

  // Clears the table at `table`: buckets * (depth + 1) cells.
  MatchFinder(std::uint8_t* table, std::int32_t buckets, std::int32_t depth, const std::uint8_t* src,
              std::int32_t srcLen);

  // The longest earlier match for position p (< srcLen), never longer than its distance
  // nor reaching past the source end, at most kMaxLength; among equal lengths the newest.
  Match Longest(std::int32_t p) const;

  // Inserts positions from .. to - 1, in increasing order.
  void Insert(std::int32_t from, std::int32_t to);

 private:
  static constexpr std::uint16_t kEmpty = 0xFFFF;  // sources are shorter than 65535 bytes

  // (src[q] + 256 * src[q + 1]) mod buckets, the byte after the last one counting as 0.
  // The remainder of a 16-bit value comes from one multiplication by the rounded-up
  // reciprocal, exact for 16-bit dividends and divisors.
  std::uint32_t Hash(std::int32_t q) const {
    const std::uint32_t next = q + 1 < srcLen_ ? src_[q + 1] : 0;
    const std::uint32_t pair = src_[q] + 256 * next;
    const std::uint32_t fraction = reciprocal_ * pair;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(fraction) * buckets_) >> 32);
  }

  std::uint8_t* Bucket(std::uint32_t hash) const { return table_ + static_cast<std::size_t>(hash) * bucketBytes_; }

  std::uint8_t* table_;
  std::uint32_t buckets_;
  std::uint32_t reciprocal_;
  std::size_t bucketBytes_;
  std::int32_t depth_;
  const std::uint8_t* src_;
  std::int32_t srcLen_;
};

}  // namespace parlino::codec
