// The OffsetRecord: 28 bytes per keyword that tie its record number in the keyword index to
// its text. Record n lies at byte (n - 1) * 28 of the offset file, which has no header.
//
// | Offset | Width | Field        | Meaning                                                |
// |--------|-------|--------------|--------------------------------------------------------|
// |  0     | 32    | rec          | offset of the text inside the expanded block           |
// |  4     | 32    | block        | byte offset of the block in the entry text file        |
// |  8     | 32    | dim          | length of the text in bytes                            |
// | 12     |  8    | state        | 'N' shipped, 'E' changed by the user, 'A' user-added   |
// | 13     |  8    | reserved     | written back as read                                   |
// | 14     | 16    | lookupCount  | explicit lookups of the keyword                        |
// | 16     | 16    | buildTag     | the builder's tag, copied into user record headers     |
// | 18     | 32    | userRecord   | position of the user record; 0 = none                  |
// | 22     | 32    | lastLookup   | seconds since 1970 of the last explicit lookup         |
// | 26     | 16    | capitalCount | leading characters shown upper-cased (0..5)            |
//
// All fields little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace parlino::dataset {

inline constexpr std::size_t kOffsetRecordSize = 28;

// The state byte as stored; a damaged file may hold any other value.
enum class EntryState : std::uint8_t { shipped = 'N', edited = 'E', added = 'A' };

// Whether the entry has a text of the user's (changed or added).
constexpr bool IsUserEntry(EntryState state) { return state == EntryState::edited || state == EntryState::added; }

struct OffsetRecord {
  std::uint32_t rec = 0;
  std::uint32_t block = 0;
  std::uint32_t dim = 0;
  EntryState state{};
  std::uint8_t reserved = 0;
  std::uint16_t lookupCount = 0;
  std::uint16_t buildTag = 0;
  std::uint32_t userRecord = 0;
  std::uint32_t lastLookup = 0;
  std::uint16_t capitalCount = 0;

  friend bool operator==(const OffsetRecord&, const OffsetRecord&) = default;
};

using OffsetRecordImage = std::array<std::uint8_t, kOffsetRecordSize>;

OffsetRecordImage EncodeOffsetRecord(const OffsetRecord& record);
OffsetRecord DecodeOffsetRecord(std::span<const std::uint8_t, kOffsetRecordSize> image);

// Byte position of record number n (n >= 1) in the offset file. 64 bits wide so that no
// record number can wrap it; callers refuse positions beyond the 32-bit file range.
constexpr std::uint64_t OffsetRecordPosition(std::uint32_t recordNumber) {
  return (static_cast<std::uint64_t>(recordNumber) - 1) * kOffsetRecordSize;
}

}  // namespace parlino::dataset
