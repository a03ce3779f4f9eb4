/*
 * Moves fixed-size offset records between an open file and memory. Each access by record number
 * first passes PositionOf, which refuses numbers the file cannot address, and then makes one
 * positioned read or write, or two for the lookup statistics. The byte layout is left to
 * EncodeOffsetRecord and DecodeOffsetRecord. No lock is taken here, so callers that change records
 * hold OffsetFileLock around the whole read-modify-write.
 */
#include "parlino/engine/offset_file.h"

#include <limits>

namespace parlino::engine {
namespace {

// Both offsets must match the places of lookupCount and lastLookup in EncodeOffsetRecord; a change
// of layout has to be made in both.
constexpr std::size_t kLookupCountOffset = 14;
constexpr std::size_t kLastLookupOffset = 22;

// The position of a record, or nothing when it lies outside the 32-bit file range.
bool PositionOf(std::uint32_t recordNumber, std::size_t extent, std::uint32_t& position) {
  // Record numbers start at 1; 0 stands for no record.
  if (recordNumber == 0) return false;
  const std::uint64_t at = dataset::OffsetRecordPosition(recordNumber);
  // The sum is formed in 64 bits, so a record that starts below the limit but ends beyond it is
  // refused instead of wrapping to a low position.
  if (at + extent > std::numeric_limits<std::uint32_t>::max()) return false;
  position = static_cast<std::uint32_t>(at);
  return true;
}

OffsetIo Write(platform::FileHandle file, std::uint32_t position, const std::uint8_t* bytes, std::size_t length) {
  const platform::IoResult result = platform::files().write_at(file, position, bytes, length);
  if (result.error == 0 && result.moved == length) return OffsetIo::ok;
  return result.failed_at == platform::IoStage::seek ? OffsetIo::seekFailed : OffsetIo::transferFailed;
}

}  // namespace

OffsetIo ReadOffsetRecord(platform::FileHandle file, std::uint32_t recordNumber, OffsetRecord& record) {
  record = OffsetRecord{};
  std::uint32_t position = 0;
  if (!PositionOf(recordNumber, dataset::kOffsetRecordSize, position)) return OffsetIo::seekFailed;
  dataset::OffsetRecordImage image{};
  const platform::IoResult result = platform::files().read_at(file, position, image.data(), image.size());
  if (result.error != 0 && result.failed_at == platform::IoStage::seek) return OffsetIo::seekFailed;
  // A short read counts as a failure, and record keeps the zeros set above.
  if (result.error != 0 || result.moved != image.size()) return OffsetIo::transferFailed;
  record = dataset::DecodeOffsetRecord(image);
  return OffsetIo::ok;
}

bool ReadOffsetRecordRange(platform::FileHandle file, std::uint32_t first, std::size_t count,
                           std::vector<OffsetRecord>& records) {
  records.assign(count, OffsetRecord{});
  std::uint32_t position = 0;
  if (!PositionOf(first, count * dataset::kOffsetRecordSize, position)) return false;
  std::vector<std::uint8_t> bytes(count * dataset::kOffsetRecordSize);
  const platform::IoResult result = platform::files().read_at(file, position, bytes.data(), bytes.size());
  if (result.error != 0) return false;
  // Decodes whole records only: with 70 bytes moved, records 0 and 1 end at 28 and 56, while the
  // third would end at 84 and stays zero.
  for (std::size_t i = 0; (i + 1) * dataset::kOffsetRecordSize <= result.moved; ++i) {
    records[i] = dataset::DecodeOffsetRecord(std::span<const std::uint8_t, dataset::kOffsetRecordSize>(
        bytes.data() + i * dataset::kOffsetRecordSize, dataset::kOffsetRecordSize));
  }
  return true;
}

OffsetIo WriteOffsetRecord(platform::FileHandle file, std::uint32_t recordNumber, const OffsetRecord& record) {
  std::uint32_t position = 0;
  if (!PositionOf(recordNumber, dataset::kOffsetRecordSize, position)) return OffsetIo::seekFailed;
  const dataset::OffsetRecordImage image = dataset::EncodeOffsetRecord(record);
  return Write(file, position, image.data(), image.size());
}

OffsetIo WriteLookupStatistics(platform::FileHandle file, std::uint32_t recordNumber, const OffsetRecord& record) {
  std::uint32_t position = 0;
  if (!PositionOf(recordNumber, dataset::kOffsetRecordSize, position)) return OffsetIo::seekFailed;
  const dataset::OffsetRecordImage image = dataset::EncodeOffsetRecord(record);
  // Bytes 16 to 21 lie between the two fields and are not written, hence two writes. If the second
  // fails, the new count is already in the file.
  const OffsetIo count = Write(file, position + kLookupCountOffset, image.data() + kLookupCountOffset, 2);
  if (count != OffsetIo::ok) return count;
  return Write(file, position + kLastLookupOffset, image.data() + kLastLookupOffset, 4);
}

// A size of 57 bytes touches three records, (57 + 27) / 28 = 3, so the result is 4; an empty file
// gives 1. Nothing is reserved: the number stays free until its record is written.
std::uint32_t NextOffsetRecordNumber(platform::FileHandle file) {
  std::uint32_t size = 0;
  if (platform::files().file_size(file, size) != 0) return 0;
  const std::uint64_t records =
      (static_cast<std::uint64_t>(size) + dataset::kOffsetRecordSize - 1) / dataset::kOffsetRecordSize;
  std::uint32_t position = 0;
  if (!PositionOf(static_cast<std::uint32_t>(records + 1), dataset::kOffsetRecordSize, position)) return 0;
  return static_cast<std::uint32_t>(records + 1);
}

}  // namespace parlino::engine
