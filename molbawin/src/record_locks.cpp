/*
 * Answers lock requests on two levels: a hashed table in the instance notes what the client holds,
 * and a lock for writing is also taken through lock_record. Requests enter at lock_record_request,
 * which resolves the file and then frees or takes locks. Table and platform locks have to agree,
 * because the table decides which releases call unlock_record and which locks outlast a failed
 * call.
 */
#include "record_locks.h"

#include "errors.h"
#include "file_io.h"
#include "file_number.h"
#include "instance.h"
#include "locks.h"

namespace molbawin {

namespace {

LockBucket& bucket_for(std::int16_t file_number, std::uint32_t position) {
  return current().lock_table[lock_bucket(file_number, position)];
}

LockEntry* find_entry(std::int16_t file_number, std::uint32_t position) {
  for (LockEntry* entry = bucket_for(file_number, position).head; entry != nullptr; entry = entry->next) {
    // Different files can share a bucket, so the position alone does not identify an entry.
    if (entry->file_number == file_number && entry->position == position) return entry;
  }
  return nullptr;
}

// Inserts in position order, keeping the bucket's tail.
void insert_entry(LockEntry& entry) {
  LockBucket& bucket = bucket_for(entry.file_number, entry.position);
  // link addresses the pointer to be changed, either the head or some next field, so an empty
  // bucket and an insertion at the front need no separate handling.
  LockEntry** link = &bucket.head;
  while (*link != nullptr && (*link)->position <= entry.position) link = &(*link)->next;
  entry.next = *link;
  *link = &entry;
  if (entry.next == nullptr) bucket.tail = &entry;
}

// Returns the entry to its pool, so the caller must not read it afterwards. When the bucket's only
// entry goes, previous is null and the tail becomes null with the head.
void remove_entry(LockEntry& entry) {
  LockBucket& bucket = bucket_for(entry.file_number, entry.position);
  LockEntry* previous = nullptr;
  for (LockEntry** link = &bucket.head; *link != nullptr; link = &(*link)->next) {
    if (*link != &entry) {
      previous = *link;
      continue;
    }
    *link = entry.next;
    if (bucket.tail == &entry) bucket.tail = previous;
    pool_put(current(), &entry, kClassLockEntry);
    return;
  }
}

std::int16_t check_position(FileControlBlock& file, std::uint32_t position) {
  if (position == 0) return set_error(MOLBA_ERR_ZERO_RECORD);
  // The header in memory may be behind the file, so a position past its numrec is refused only
  // after the header has been read again.
  if (position <= file.physical().header.numrec) return MOLBA_OK;
  if (const std::int16_t error = read_header(file.physical()); error != MOLBA_OK) return error;
  return position <= file.physical().header.numrec ? MOLBA_OK : set_error(MOLBA_ERR_BEYOND_END);
}

std::int16_t free_all(FileControlBlock& file) {
  for (LockBucket& bucket : current().lock_table) {
    LockEntry* entry = bucket.head;
    while (entry != nullptr) {
      // Fetched first, because remove_entry gives the entry's memory back to the pool, which
      // reuses its first bytes as a link.
      LockEntry* next = entry->next;
      if (entry->file_number == file.file_number) {
        if (entry->kind == kKindWrite) unlock_record(entry->position, file);
        remove_entry(*entry);
      }
      entry = next;
    }
  }
  return clear_error();
}

std::int16_t take_lock(FileControlBlock& file, std::int16_t mode, std::uint32_t position) {
  const auto kind = static_cast<std::uint8_t>(mode == MOLBA_LOCK_WRITE || mode == MOLBA_LOCK_WRITE_TOO ? kKindWrite
                                              : mode == MOLBA_LOCK_READ || mode == MOLBA_LOCK_READ_TOO ? kKindRead
                                                                                                       : mode);
  LockEntry* existing = find_entry(file.file_number, position);
  // A write lock held covers reading as well.
  if (existing != nullptr && (existing->kind == kind || existing->kind == kKindWrite)) return MOLBA_OK;
  // Set only when this call adds the entry, so that a failed platform lock takes back nothing the
  // client held before.
  LockEntry* made = nullptr;
  // The entry comes before the platform lock: if the pool has no memory, there is no lock to undo.
  if (existing == nullptr) {
    void* element = pool_get(current(), kClassLockEntry);
    if (element == nullptr) return set_error(MOLBA_ERR_LOCK_TABLE_MEMORY);
    made = new (element) LockEntry{nullptr, file.file_number, kind, 0, position};
    insert_entry(*made);
  }
  if (mode == MOLBA_LOCK_WRITE || mode == MOLBA_LOCK_WRITE_TOO) {
    if (const std::int16_t error = lock_record(position, file); error != MOLBA_OK) {
      if (made != nullptr) remove_entry(*made);
      return error;
    }
  }
  // A read lock being raised to write changes its kind only once the platform lock is granted;
  // after a failure it is still listed as a read lock.
  if (existing != nullptr) existing->kind = kind;
  return MOLBA_OK;
}

}  // namespace

// Only the sum of file number and position counts, so (1, 4) and (2, 3) share a bucket. For file 3
// and position 5 the sum is 8, 8 * 11737 + 3731 = 97627 wraps to 32091, and with 16 buckets that
// gives 11.
int lock_bucket(std::int16_t file_number, std::uint32_t position) {
  const auto sum = static_cast<std::uint16_t>(static_cast<std::uint16_t>(file_number) + (position & 0xFFFFu));
  const auto hashed = static_cast<std::uint16_t>(sum * 11737u + 3731u);
  return hashed % kLockBuckets;
}

std::int16_t lock_record_request(std::int16_t file_number, std::int16_t mode, std::uint32_t position) {
  clear_error();
  FileControlBlock* file = resolve_file(file_number);
  if (file == nullptr) return current().error_code;
  // Comes before the position check, since this mode does not use position.
  if (mode == MOLBA_LOCK_FREE_ALL) return free_all(*file);
  if (const std::int16_t error = check_position(*file, position); error != MOLBA_OK) return error;
  if (mode == MOLBA_LOCK_FREE) {
    // With no entry in the table the platform unlock is still tried, and its result is returned.
    LockEntry* entry = find_entry(file->file_number, position);
    // Read locks never took a byte in the lock file.
    const std::int16_t error =
        entry != nullptr && entry->kind != kKindWrite ? MOLBA_OK : unlock_record(position, *file);
    if (entry != nullptr) remove_entry(*entry);
    return error;
  }
  return take_lock(*file, mode, position);
}

void release_locks_of_failed_call() {
  IsamInstance& instance = current();
  std::vector<std::uint64_t> kept;
  for (const LockBucket& bucket : instance.lock_table) {
    for (const LockEntry* entry = bucket.head; entry != nullptr; entry = entry->next) {
      // Read entries have no platform lock to keep, and a file number outside the slots must not
      // reach slot().
      if (entry->kind != kKindWrite || entry->file_number < 0 || entry->file_number >= instance.file_slots) continue;
      kept.push_back(record_lock_offset(entry->position, *instance.slot(entry->file_number)));
    }
  }
  release_locks_except(kept);
}

// The kind has to match exactly: unlike in take_lock, an entry for writing does not satisfy a
// check for reading.
std::int16_t check_record_lock(std::int16_t file_number, std::uint8_t kind, std::uint32_t position) {
  const LockEntry* entry = find_entry(file_number, position);
  return entry != nullptr && entry->kind == kind ? MOLBA_OK : set_error(MOLBA_ERR_LOCK_NOT_HELD);
}

}  // namespace molbawin
