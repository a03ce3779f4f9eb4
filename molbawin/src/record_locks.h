// Record locks with bookkeeping (LOCLOKREC): the instance's lock table lists the record
// locks its client holds, per file and position, in 16 hashed buckets sorted by position.
#pragma once

#include <cstdint>

#include "molbawin.h"

namespace molbawin {

inline constexpr std::uint8_t kKindWrite = 2;
inline constexpr std::uint8_t kKindRead = 4;

struct LockEntry {
  LockEntry* next = nullptr;
  std::int16_t file_number = 0;
  std::uint8_t kind = 0;
  std::uint8_t flag = 0;
  std::uint32_t position = 0;
};

// LOCLOKREC: free (0), free all of the file (18), lock for writing (2, 3) or reading
// (4, 11; no platform lock). 29 / 30 for a bad position, 113 when no entry can be had.
std::int16_t lock_record_request(std::int16_t file_number, std::int16_t mode, std::uint32_t position);
// 0 when the lock table holds (file, position) with the kind, else 57.
std::int16_t check_record_lock(std::int16_t file_number, std::uint8_t kind, std::uint32_t position);
// A call that ends in an internal error may leave node, header and space locks taken: they
// are freed, while the record locks the client holds (those of the lock table) stay.
void release_locks_of_failed_call();
// The bucket of (file, position), in unsigned 16-bit arithmetic.
int lock_bucket(std::int16_t file_number, std::uint32_t position);

}  // namespace molbawin
