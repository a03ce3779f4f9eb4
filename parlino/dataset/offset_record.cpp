/*
 * Converts an OffsetRecord to and from its 28-byte file image, one field at a time at fixed
 * offsets. The struct is not copied as a whole, because userRecord at 18 and lastLookup at 22 are
 * not on four-byte boundaries, where a compiler would normally place them. Both functions must use
 * the same offsets.
 */
#include "parlino/dataset/offset_record.h"

#include "platform/kernel/byte_order.h"

namespace parlino::dataset {

using platform::load_le16;
using platform::load_le32;
using platform::store_le16;
using platform::store_le32;

OffsetRecordImage EncodeOffsetRecord(const OffsetRecord& record) {
  OffsetRecordImage image{};
  std::uint8_t* at = image.data();
  store_le32(at + 0, record.rec);
  store_le32(at + 4, record.block);
  store_le32(at + 8, record.dim);
  at[12] = static_cast<std::uint8_t>(record.state);
  at[13] = record.reserved;
  store_le16(at + 14, record.lookupCount);
  store_le16(at + 16, record.buildTag);
  store_le32(at + 18, record.userRecord);
  store_le32(at + 22, record.lastLookup);
  store_le16(at + 26, record.capitalCount);
  return image;
}

OffsetRecord DecodeOffsetRecord(std::span<const std::uint8_t, kOffsetRecordSize> image) {
  const std::uint8_t* at = image.data();
  OffsetRecord record;
  record.rec = load_le32(at + 0);
  record.block = load_le32(at + 4);
  record.dim = load_le32(at + 8);
  // Any byte value is kept as it is, so an unknown state survives being read and written back;
  // nothing is validated here.
  record.state = EntryState{at[12]};
  record.reserved = at[13];
  record.lookupCount = load_le16(at + 14);
  record.buildTag = load_le16(at + 16);
  record.userRecord = load_le32(at + 18);
  record.lastLookup = load_le32(at + 22);
  record.capitalCount = load_le16(at + 26);
  return record;
}

}  // namespace parlino::dataset
