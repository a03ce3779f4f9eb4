#include "os_file.h"

#include "errors.h"
#include "instance.h"
#include "platform/kernel/dos_error.h"

namespace molbawin {

namespace {

// Before a non-permanent file takes a handle: give one back when the limit is reached.
void make_room(bool permanent) {
  IsamInstance& instance = current();
  if (!permanent && instance.virtual_open >= instance.virtual_limit) virtual_close();
}

// Runs an open or create; when the process has no free handles, closes one virtually and
// tries once more.
template <class Attempt>
platform::FileHandle with_handle_retry(FileControlBlock& file, bool permanent, Attempt attempt) {
  make_room(permanent);
  platform::FileHandle handle = platform::kNoFile;
  int error = attempt(handle);
  if (error == platform::kDosTooManyOpenFiles && virtual_close() == 1) error = attempt(handle);
  if (error != 0) {
    set_sysiocod(error);
    return platform::kNoFile;
  }
  file.counts_as_virtual = !permanent;
  if (!permanent) ++current().virtual_open;
  return handle;
}

}  // namespace

platform::FileHandle os_open(FileControlBlock& file, std::uint16_t mode) {
  const auto access = (mode & MOLBA_READONLY) != 0 ? platform::Access::read_only : platform::Access::read_write;
  const auto share =
      (mode & (MOLBA_SHARED | MOLBA_READONLY)) != 0 ? platform::Share::deny_none : platform::Share::exclusive;
  return with_handle_retry(file, (mode & MOLBA_PERMANENT) != 0, [&](platform::FileHandle& handle) {
    return platform::files().open(file.name, access, share, handle);
  });
}

platform::FileHandle os_create(FileControlBlock& file) {
  return with_handle_retry(file, file.is_permanent(),
                           [&](platform::FileHandle& handle) { return platform::files().create(file.name, handle); });
}

int os_close(FileControlBlock& file) {
  // Every lock of the instance lies in file number 0: closing its handle lets them all go.
  if (file.file_number == 0 && file.host == nullptr) current().held_locks.clear();
  if (file.counts_as_virtual) {
    --current().virtual_open;
    file.counts_as_virtual = false;
  }
  // A view outlives the handle, and would show the old file should the handle's number or
  // the file's name be given to another.
  file.mapping.release();
  const platform::FileHandle handle = file.handle;
  file.handle = platform::kNoFile;
  if (handle == platform::kNoFile) return platform::kDosInvalidHandle;
  return platform::files().close(handle);
}

std::int16_t commit_file(FileControlBlock& file) {
  FileControlBlock& target = file.physical();
  // A file closed virtually may still have writes the disk has not got: a new handle commits
  // them, as the system syncs a file whatever handle wrote it.
  if (target.status == kSlotVirtual) {
    if (const std::int16_t error = reopen_virtual(target); error != MOLBA_OK) return error;
  }
  if (const int error = platform::files().commit(target.handle); error != 0) {
    set_sysiocod(error);
    return MOLBA_ERR_COMMIT;
  }
  return MOLBA_OK;
}

std::int16_t os_remove(const char* name) {
  if (const int error = platform::files().remove(name); error != 0) {
    set_sysiocod(error);
    return MOLBA_ERR_DELETE;
  }
  return MOLBA_OK;
}

std::int16_t reopen_virtual(FileControlBlock& file) {
  const platform::FileHandle handle = os_open(file, file.header.filmod);
  if (handle == platform::kNoFile) return MOLBA_ERR_REOPEN;
  file.handle = handle;
  file.status = kSlotOpen;
  link_open_file(file);
  return MOLBA_OK;
}

int virtual_close() {
  IsamInstance& instance = current();
  if (!instance.has_control_blocks()) return 0;
  RingLink* link = instance.open_files.next;
  while (link != &instance.open_files) {
    FileControlBlock& file = *ring_owner<FileControlBlock>(link);
    link = link->next;
    // File number 0 holds the instance's locks, which its handle would take along; a file
    // that holds its writes back (write_back.h) keeps the handle that keeps others out.
    if (file.file_number == 0 || file.write_back) continue;
    ring_unlink(file.ring);
    if (file.handle == platform::kNoFile) continue;
    if (os_close(file) != 0) return 0;
    file.status = kSlotVirtual;
    return 1;
  }
  return 0;
}

void settle_handle_count(FileControlBlock& file) {
  if (!file.is_permanent() || !file.counts_as_virtual) return;
  --current().virtual_open;
  file.counts_as_virtual = false;
}

void link_open_file(FileControlBlock& file) {
  if (file.is_permanent()) return;
  ring_insert_before(current().open_files, file.ring);
}

void unlink_open_file(FileControlBlock& file) { ring_unlink(file.ring); }

}  // namespace molbawin
