// Reading and writing OffsetRecords in the open offset file. Every read zeroes its record
// first, so a failed read leaves a zero record (state 0, no capitals, no user record).
#pragma once

#include <cstdint>
#include <vector>

#include "parlino/dataset/offset_record.h"
#include "platform/kernel/file_services.h"

namespace parlino::engine {

using dataset::OffsetRecord;

enum class OffsetIo { ok, seekFailed, transferFailed };

OffsetIo ReadOffsetRecord(platform::FileHandle file, std::uint32_t recordNumber, OffsetRecord& record);
// Records first .. first + count - 1 in one read; records the file does not hold whole are
// zero. False (all zero) when the read fails.
bool ReadOffsetRecordRange(platform::FileHandle file, std::uint32_t first, std::size_t count,
                           std::vector<OffsetRecord>& records);
OffsetIo WriteOffsetRecord(platform::FileHandle file, std::uint32_t recordNumber, const OffsetRecord& record);
// Rewrites only the lookup statistics (lookupCount, lastLookup), so that a lookup never
// undoes a state change that another program wrote meanwhile.
OffsetIo WriteLookupStatistics(platform::FileHandle file, std::uint32_t recordNumber, const OffsetRecord& record);

// The record number a new keyword gets: one past the last record that the file's size
// touches, so that a size that is not a multiple of 28 never lets a new record overlap
// part of an old one. 0 when the file cannot be measured or is full.
std::uint32_t NextOffsetRecordNumber(platform::FileHandle file);

}  // namespace parlino::engine
