/*
 * Converts an offset record to and from its 28-byte file image, low byte first, whatever the byte
 * order of the machine. Encoder and decoder list the same offsets and must be changed together.
 */
#include "parlino/engine/offset_record.h"

namespace parlino::engine {
namespace {

// 0x1234 is stored as 0x34, 0x12.
void put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t get16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t get32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  // Starts at the highest byte, so each shift makes room for the next lower one.
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

}  // namespace

OffsetRecordImage EncodeOffsetRecord(const OffsetRecord& record) {
  OffsetRecordImage image{};
  std::uint8_t* at = image.data();
  put32(at + 0, record.rec);
  put32(at + 4, record.block);
  put32(at + 8, record.dim);
  at[12] = record.state;
  at[13] = record.reserved;
  put16(at + 14, record.lookupCount);
  put16(at + 16, record.buildTag);
  // Offset 18 is not a multiple of four; writing byte by byte avoids an unaligned 32-bit access.
  put32(at + 18, record.userRecord);
  put32(at + 22, record.lastLookup);
  put16(at + 26, record.capitalCount);
  return image;
}

OffsetRecord DecodeOffsetRecord(std::span<const std::uint8_t, kOffsetRecordSize> image) {
  const std::uint8_t* at = image.data();
  OffsetRecord record;
  record.rec = get32(at + 0);
  record.block = get32(at + 4);
  record.dim = get32(at + 8);
  record.state = at[12];
  record.reserved = at[13];
  record.lookupCount = get16(at + 14);
  record.buildTag = get16(at + 16);
  record.userRecord = get32(at + 18);
  record.lastLookup = get32(at + 22);
  record.capitalCount = get16(at + 26);
  return record;
}

}  // namespace parlino::engine
