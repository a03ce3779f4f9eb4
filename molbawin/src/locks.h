// One-byte locks through which programs sharing files coordinate. All lie in the
// operating-system file of file number 0 at (file number << 24) | n while that fits (see
// lock_offset). Only files opened shared or read-only lock; for every other file each call
// succeeds without touching the platform. Node, header and space locks are retried 3001
// times with a short pause between attempts; other record locks are tried once.
#pragma once

#include <cstdint>
#include <vector>

#include "file_control_block.h"

namespace molbawin {

// Node locks (n = position / nodesize + 32) and, at an index's hdrwritepos, its header lock
// (n = member number). In a variable-length file n is the position. 50 / 51 on failure.
std::int16_t lock_node(std::uint32_t position, FileControlBlock& file);
std::int16_t unlock_node(std::uint32_t position, FileControlBlock& file);

// Record locks (_DLOCK): n = position / reclen (fixed), / nodesize (index), the position
// (variable). At hdrpos this is the space lock guarding numrec and physend. 42 / 41.
std::int16_t lock_record(std::uint32_t position, FileControlBlock& file);
std::int16_t unlock_record(std::uint32_t position, FileControlBlock& file);

// The header lock of an index or variable-length file (a node lock at hdrwritepos), or the
// space lock of a fixed-length data file, whose header it guards.
std::int16_t lock_header(FileControlBlock& file);
std::int16_t unlock_header(FileControlBlock& file);
// The space lock of the file that physically holds this one.
std::int16_t lock_space(FileControlBlock& file);
std::int16_t unlock_space(FileControlBlock& file);

// The writer lock of a shared file (n = 32, the node lock number of position 0, which holds
// the header and never a node, nor a record of a variable-length file): held for the whole
// of a change to the file's index. 50 / 51 on failure; held again by the same instance
// nests.
std::int16_t lock_writer(FileControlBlock& file);
std::int16_t unlock_writer(FileControlBlock& file);
// Whether another program (or instance) holds the writer lock of the file.
bool writer_active_elsewhere(FileControlBlock& file);

// Whether another program holds the lock of the node at position, and so may be writing it
// (false where the file takes no locks or no lock can be probed).
bool node_locked_elsewhere(std::uint32_t position, FileControlBlock& file);

// How often a lock is retried, and the pause before retry number `retry` (counted from 0):
// a few yields, then short sleeps, about a second in all.
inline constexpr int kLockRetries = 3001;
void wait_for_holder(int retry);

// Whether file number 0, in whose file every lock lies, is open (perhaps virtually
// closed): without it no lock can be taken.
bool lock_file_open();

// Where lock_record locks the position of the file in the lock file.
std::uint64_t record_lock_offset(std::uint32_t position, FileControlBlock& file);

// Frees every lock the instance holds but those at the kept offsets (which may repeat).
void release_locks_except(const std::vector<std::uint64_t>& kept);

// The lock-file offset of lock number n of a file number: (file number << 24) | n for file
// numbers below 256 and n below 2^24, and past 4 GiB, (file number + 1) << 32 | n, for
// every other pair, so that no two pairs share a lock.
std::uint64_t lock_offset(std::int16_t file_number, std::uint32_t n);

}  // namespace molbawin
