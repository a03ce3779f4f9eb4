/*
 * Turns a header and the user's text into a stored record and back. Building lays out mark, header
 * and text, enters the checksum, compresses everything after the mark and expands it again as a
 * trial before handing it out. Expanding undoes the compression, checks length and checksum, and
 * only then fills in header and text. The checksum is not part of the header type: encoding leaves
 * zeros in its place, and decoding does not return it.
 */
#include "parlino/dataset/user_record.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <zlib.h>

#include "parlino/codec/codec.h"
#include "platform/kernel/byte_order.h"
#include "platform/kernel/movable_block.h"

namespace parlino::dataset {
namespace {

constexpr std::size_t kBuildTagOffset = 50;
constexpr std::size_t kChecksumOffset = 52;
constexpr std::size_t kCapitalCountOffset = 68;

// CRC-32 of an expanded record (header and text) as if its checksum field were zero.
std::uint32_t ChecksumOf(std::span<const std::uint8_t> expanded) {
  // The header is copied so that its checksum field can be blanked without touching the caller's
  // bytes; the CRC then runs on over the text. The input must hold at least a whole header, which
  // both callers make sure of.
  std::array<std::uint8_t, kUserRecordHeaderSize> header{};
  std::copy_n(expanded.begin(), kUserRecordHeaderSize, header.begin());
  std::fill_n(header.begin() + kChecksumOffset, 4, std::uint8_t{0});
  uLong crc = crc32(0L, header.data(), static_cast<uInt>(header.size()));
  crc = crc32(crc, expanded.data() + kUserRecordHeaderSize, static_cast<uInt>(expanded.size() - kUserRecordHeaderSize));
  return static_cast<std::uint32_t>(crc);
}
using codec::kWorkAreaSize;

}  // namespace

std::int32_t CompressUserStream(std::uint8_t* buffer, std::int32_t length) {
  // The codec may pass its capacity by kCompressOverrun bytes.
  constexpr std::int32_t kOutputSize = kBlockLimit + 300;
  platform::MovableBlock work;
  // The stream is built in a block of its own and copied back only when complete, since buffer is
  // the codec's input while it runs.
  platform::MovableBlock output;
  if (!work.allocate(kWorkAreaSize) || !output.allocate(kOutputSize)) return 0;
  const std::int32_t c =
      codec::CompressBlock(codec::kTypeModelled, output.get(), kBlockLimit, buffer, length, work.get(), kWorkAreaSize);
  if (c <= 0) return 0;
  std::memcpy(buffer, output.get(), static_cast<std::size_t>(c));
  return c;
}

std::array<std::uint8_t, kUserRecordHeaderSize> EncodeUserRecordHeader(const UserRecordHeader& header) {
  std::array<std::uint8_t, kUserRecordHeaderSize> image{};
  std::memcpy(image.data(), header.key.data(), header.key.size());
  platform::store_le16(image.data() + kBuildTagOffset, header.buildTag);
  platform::store_le16(image.data() + kCapitalCountOffset, header.capitalCount);
  return image;
}

UserRecordHeader DecodeUserRecordHeader(std::span<const std::uint8_t, kUserRecordHeaderSize> image) {
  UserRecordHeader header;
  std::memcpy(header.key.data(), image.data(), header.key.size());
  header.buildTag = platform::load_le16(image.data() + kBuildTagOffset);
  header.capitalCount = platform::load_le16(image.data() + kCapitalCountOffset);
  return header;
}

std::array<char, kUserHeaderKeySize> HeaderKeyFrom(std::span<const char> foundKey) {
  std::array<char, kUserHeaderKeySize> key{};
  for (std::size_t i = 0; i < key.size() && i < foundKey.size() && foundKey[i] != '\0'; ++i) key[i] = foundKey[i];
  return key;
}

// All 50 bytes are compared, so foundKey first gets the cut and zero fill that a stored key had.
// Padding spaces count as key bytes, and keys that differ only after byte 50 match.
bool UserRecordKeyMatches(const UserRecordHeader& header, std::span<const char> foundKey) {
  return header.key == HeaderKeyFrom(foundKey);
}

std::optional<std::vector<std::uint8_t>> BuildUserRecord(const UserRecordHeader& header, std::string_view text) {
  // The longest text makes 72 + kBlockLimit - 1 bytes, one less than kMaxExpandedUserRecord, so
  // ExpandUserRecord can tell a full destination from a complete record.
  if (text.size() > kMaxUserText) return std::nullopt;
  std::vector<std::uint8_t> record(kUserRecordMark.begin(), kUserRecordMark.end());
  const auto headerImage = EncodeUserRecordHeader(header);
  record.insert(record.end(), headerImage.begin(), headerImage.end());
  record.insert(record.end(), text.begin(), text.end());
  const std::uint32_t checksum = ChecksumOf(std::span<const std::uint8_t>(record).subspan(kUserRecordMark.size()));
  platform::store_le32(record.data() + kUserRecordMark.size() + kChecksumOffset, checksum);
  // Compression overwrites record in place, so the copy for the later comparison is taken now,
  // with the checksum already entered.
  const std::vector<std::uint8_t> plain(record.begin() + kUserRecordMark.size(), record.end());

  const auto length = static_cast<std::int32_t>(plain.size());
  const std::int32_t compressed = CompressUserStream(record.data() + kUserRecordMark.size(), length);
  if (compressed <= 0 || compressed >= length) return std::nullopt;
  record.resize(kUserRecordMark.size() + static_cast<std::size_t>(compressed));

  // The codec ends its stream early at its capacity; only a stream that gives back every
  // byte may be stored.
  auto work = std::make_unique<std::uint8_t[]>(kWorkAreaSize);
  // One byte of spare room: a stream that gives back too much then yields a length other than the
  // expected one instead of just filling the vector.
  std::vector<std::uint8_t> check(plain.size() + 1);
  const std::int32_t expanded =
      codec::ExpandBlock(check.data(), static_cast<std::int32_t>(check.size()), record.data() + kUserRecordMark.size(),
                         compressed, work.get(), kWorkAreaSize);
  if (expanded != length || !std::equal(plain.begin(), plain.end(), check.begin())) return std::nullopt;
  return record;
}

ExpandedUserRecord ExpandUserRecord(std::span<const std::uint8_t> record) {
  ExpandedUserRecord result;
  // The status starts as damaged, so each plain return below reports that; only -1 from the codec
  // and full success change it.
  if (record.size() <= kUserRecordMark.size() || record.size() > kMaxUserRecordSize) return result;
  auto work = std::make_unique<std::uint8_t[]>(kWorkAreaSize);
  std::vector<std::uint8_t> expanded(kMaxExpandedUserRecord);
  const std::int32_t length =
      codec::ExpandBlock(expanded.data(), kMaxExpandedUserRecord, record.data() + kUserRecordMark.size(),
                         static_cast<std::int32_t>(record.size() - kUserRecordMark.size()), work.get(), kWorkAreaSize);
  if (length == -1) {
    result.status = UserRecordStatus::defective;
    return result;
  }
  // A full destination means the stream holds more than any save writes.
  if (length < static_cast<std::int32_t>(kUserRecordHeaderSize) || length >= kMaxExpandedUserRecord) return result;
  const std::span<const std::uint8_t> image(expanded.data(), static_cast<std::size_t>(length));
  const std::uint32_t stored = platform::load_le32(expanded.data() + kChecksumOffset);
  if (stored != 0 && stored != ChecksumOf(image)) return result;
  result.header = DecodeUserRecordHeader(
      std::span<const std::uint8_t, kUserRecordHeaderSize>(expanded.data(), kUserRecordHeaderSize));
  result.text.assign(reinterpret_cast<const char*>(expanded.data()) + kUserRecordHeaderSize,
                     static_cast<std::size_t>(length) - kUserRecordHeaderSize);
  result.status = UserRecordStatus::ok;
  return result;
}

}  // namespace parlino::dataset
