// A user record of the user record file: the uncompressed mark "$+$" NUL, then an entry
// codec stream (type 3) of the 72-byte UserRecordHeader followed by the user's text
// (no terminating NUL). At most 4 + the stream of 72 + kMaxUserText bytes.
//
// UserRecordHeader
// | Offset | Size     | Content                                                  |
// |--------|----------|----------------------------------------------------------|
// | 0      | 50 bytes | first 50 bytes of the keyword's key as found (key form)   |
// | 50     | 16 bits  | the OffsetRecord's buildTag                               |
// | 52     | 32 bits  | CRC-32 of the expanded record with these 4 bytes zero;    |
// |        |          | 0 = none (records written before checksums)               |
// | 56     | 12 bytes | zero                                                      |
// | 68     | 16 bits  | the OffsetRecord's capitalCount                           |
// | 70     | 2 bytes  | zero                                                      |
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parlino/dataset/block_frame.h"

namespace parlino::dataset {

inline constexpr std::array<std::uint8_t, 4> kUserRecordMark = {'$', '+', '$', 0};
inline constexpr std::size_t kUserRecordHeaderSize = 72;
inline constexpr std::size_t kUserHeaderKeySize = 50;
// The longest text a user record stores.
inline constexpr std::size_t kMaxUserText = kBlockLimit - 1;
// Expanded header and text together stay below this.
inline constexpr std::int32_t kMaxExpandedUserRecord = static_cast<std::int32_t>(kUserRecordHeaderSize) + kBlockLimit;
// The longest record a reader takes from the user record file.
inline constexpr std::size_t kMaxUserRecordSize = 32000;

struct UserRecordHeader {
  std::array<char, kUserHeaderKeySize> key{};  // zero-filled after a NUL
  std::uint16_t buildTag = 0;
  std::uint16_t capitalCount = 0;
  friend bool operator==(const UserRecordHeader&, const UserRecordHeader&) = default;
};

std::array<std::uint8_t, kUserRecordHeaderSize> EncodeUserRecordHeader(const UserRecordHeader& header);
UserRecordHeader DecodeUserRecordHeader(std::span<const std::uint8_t, kUserRecordHeaderSize> image);

// The key bytes as a header takes them: up to a NUL, at most 50, zero-filled.
std::array<char, kUserHeaderKeySize> HeaderKeyFrom(std::span<const char> foundKey);

// A complete record for header and text, compressed and verified to expand back exactly;
// nullopt when the stream would not reproduce the text (it did not shrink, or the codec
// stopped at its capacity), so that no record is ever stored that cannot be read again.
std::optional<std::vector<std::uint8_t>> BuildUserRecord(const UserRecordHeader& header, std::string_view text);

// Compresses length bytes at buffer in place with the densest codec type, capped at
// kBlockLimit bytes of stream. The stream's length; length when the bytes did not shrink;
// 0 when the codec refused them or its memory was out.
std::int32_t CompressUserStream(std::uint8_t* buffer, std::int32_t length);

// Whether a record's stored key is that of the keyword whose entry names it (foundKey: the
// key as the index returned it).
bool UserRecordKeyMatches(const UserRecordHeader& header, std::span<const char> foundKey);

enum class UserRecordStatus { ok, defective, damaged };

struct ExpandedUserRecord {
  UserRecordStatus status = UserRecordStatus::damaged;
  UserRecordHeader header;
  std::string text;  // as stored
};

// Expands a record read from the file. defective: the codec found the stream damaged (-1);
// damaged: any other rejection (other codec errors, a record too short for its mark or
// header, too long to be one of ours, or one whose checksum does not match).
ExpandedUserRecord ExpandUserRecord(std::span<const std::uint8_t> record);

}  // namespace parlino::dataset
