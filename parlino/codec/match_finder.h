// The compressor's hashed match finder. Each of the H buckets is a ring of D 16-bit source
// positions with a 16-bit insertion index, all in the work area behind the models. A
// position hashes by its first two bytes; candidates are visited newest to oldest.
#pragma once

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
  MatchFinder(std::uint8_t* table, std::int32_t buckets, std::int32_t depth,
              const std::uint8_t* src, std::int32_t srcLen);

  // The longest earlier match for position p (< srcLen), never longer than its distance
  // nor reaching past the source end, at most kMaxLength; among equal lengths the newest.
  Match Longest(std::int32_t p) const;

  // Inserts positions from .. to - 1, in increasing order.
  void Insert(std::int32_t from, std::int32_t to);

 private:
  static constexpr std::uint16_t kEmpty = 0xFFFF;  // sources are shorter than 65535 bytes

  std::int32_t Hash(std::int32_t q) const;
  std::uint8_t* Bucket(std::int32_t hash) const;

  std::uint8_t* table_;
  std::int32_t buckets_;
  std::int32_t depth_;
  const std::uint8_t* src_;
  std::int32_t srcLen_;
};

}  // namespace parlino::codec
