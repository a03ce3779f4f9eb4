// LOCOPNFIL: opening a file, with its index members, onto a file number.
#include <cstring>

#include "errors.h"
#include "file_io.h"
#include "file_operations.h"
#include "file_slots.h"
#include "header_change.h"
#include "key_buffers.h"
#include "open_tests.h"
#include "os_file.h"

namespace molbawin {

namespace {

constexpr std::uint16_t kNoMirrorInfo = 0xFFFF;
constexpr std::uint8_t kReopenedMark = 'R';

// Read-only wins over shared; os_open gives deny-none sharing for either bit, so dropping
// MOLBA_SHARED does not narrow the sharing.
std::uint16_t adjusted_mode(std::uint16_t mode) {
  if ((mode & MOLBA_READONLY) != 0 && (mode & MOLBA_SHARED) != 0) mode &= ~MOLBA_SHARED;
  if ((mode & MOLBA_IMPLIES_PERMANENT) != 0) mode |= MOLBA_PERMANENT;
  return mode;
}

// Where the tail of a header just read is written: after the prefix in index and
// variable-length files (and members), over the whole header in fixed-length files.
void place_header_tail(FileControlBlock& file) {
  file.hdrwritepos = file.header.hdrpos + (file.physical().is_fixed() ? 0 : kHeaderPrefixSize);
}

// count covers only slots this open has already reset. With host 5 and slot 7 in use, read_members
// stops at i = 2 and passes 1, so slot 6 is cleared and slot 7 keeps its owner.
void give_up_members(FileControlBlock& host, int count) {
  IsamInstance& instance = current();
  for (int i = 1; i <= count; ++i) reset_block(*instance.slot(static_cast<std::int16_t>(host.file_number + i)));
}

// Reads and tests the header of each member into the slots after the host; a refusal
// leaves every slot it did not take as it was.
std::int16_t read_members(FileControlBlock& host) {
  IsamInstance& instance = current();
  // The host's own key type is tested here too, before any slot is touched, and for data files as
  // well, although they have no members to read.
  if ((host.header.keytyp & 3) != 0) return MOLBA_ERR_KEY_TYPE;
  for (int i = 1; i <= host.header.nmembers; ++i) {
    const int number = host.file_number + i;
    if (number >= instance.file_slots) {
      give_up_members(host, i - 1);
      return MOLBA_ERR_NO_CONTROL_BLOCK;
    }
    FileControlBlock& member = *instance.slot(static_cast<std::int16_t>(number));
    if (member.status != kSlotFree && member.status != kSlotMember) {
      give_up_members(host, i - 1);
      return MOLBA_ERR_IN_USE;
    }
    reset_block(member);
    // The host is set before the read because place_header_tail asks physical() for the file type.
    // Member i's header lies i header sizes after the host's.
    member.host = &host;
    member.header.hdrpos = host.header.hdrpos + static_cast<std::uint32_t>(i) * kHeaderSize;
    std::int16_t error = read_header(member);
    place_header_tail(member);
    if (error == MOLBA_OK && (member.header.keytyp & 3) != 0) error = MOLBA_ERR_KEY_TYPE;
    if (error != MOLBA_OK) {
      // This slot has been reset already, so it is given up too: i here, not i - 1 as above.
      give_up_members(host, i);
      return error;
    }
  }
  return MOLBA_OK;
}

std::uint16_t effective_mode(std::uint16_t mode, const FileHeader& header) {
  // Transaction bits come from the stored hdrmod alone: a caller asking for MOLBA_TRANSACTION1 on
  // a file with hdrmod 0 does not get it.
  std::uint16_t effective =
      static_cast<std::uint16_t>((mode & ~(MOLBA_TRANSACTION1 | MOLBA_TRANSACTION2)) | header.hdrmod);
  if ((header.hdrmod & MOLBA_TRANSACTION1) != 0) effective &= ~MOLBA_STORED_ONLY;
  if (header.superkind == 1) effective |= MOLBA_PERMANENT;
  return effective;
}

// The block enters its slot: handle, key buffers, cleared positions, offset 104 kept aside.
std::int16_t activate(FileControlBlock& file, std::uint16_t mode) {
  file.header.filmod = mode;
  file.status = kSlotOpen;
  file.current_node = 0;
  file.current_slot = 0;
  file.saved_offset104 = file.header.reserved104;
  file.header.reserved104 = 0;
  // The slot is already marked open when allocation can fail, so the caller ends such an open with
  // close_file.
  return file.is_fixed() ? MOLBA_OK : allocate_key_buffers(file);
}

// The handle is closed first, as it is kept in the block being reset. Member slots are not
// touched, so they must have been given up before this call.
std::int16_t fail_open(FileControlBlock& file, std::int16_t error) {
  os_close(file);
  reset_block(file);
  return set_error(error);
}

std::int16_t open_checked(FileControlBlock& file, std::uint16_t mode) {
  file.handle = os_open(file, mode);
  if (file.handle == platform::kNoFile) return set_error(MOLBA_ERR_OPEN);
  if (const std::int16_t error = read_header(file); error != MOLBA_OK) return fail_open(file, error);
  place_header_tail(file);
  if (const std::int16_t error = test_header_for_open(file.header, mode, current()); error != MOLBA_OK) {
    return fail_open(file, error);
  }
  if (const std::int16_t error = read_members(file); error != MOLBA_OK) return fail_open(file, error);
  std::int16_t result = MOLBA_OK;
  // A nonzero mark does not stop the open here: without MOLBA_OPEN_CORRUPT the error is carried to
  // the end, and open_file then closes the file and reports it.
  if (file.header.openmark != 0) {
    result = (mode & MOLBA_OPEN_CORRUPT) != 0 ? MOLBA_OK : MOLBA_ERR_CORRUPT_AT_OPEN;
    file.header.openmark = kReopenedMark;
  }
  if (file.header.mirrorflags == kNoMirrorInfo) file.header.mirrorflags = 0;
  // A writable open gets here with bit 0 set only under MOLBA_WITHOUT_MIRROR, since
  // test_header_for_open refuses the others.
  if ((mode & MOLBA_READONLY) == 0) file.header.mirrorflags &= static_cast<std::uint16_t>(~1u);
  const std::uint16_t effective = effective_mode(mode, file.header);
  // filmod still holds the mode read from the file, so the header is written only when the mode
  // differs and the file is writable.
  if (effective != file.header.filmod) {
    file.header.filmod = effective;
    if ((effective & MOLBA_READONLY) == 0) {
      const FileHeader opened = file.header;
      const auto keep_open_state = [&opened](FileHeader& header) {
        header.filmod = opened.filmod;
        header.openmark = opened.openmark;
        header.mirrorflags = opened.mirrorflags;
      };
      if (const std::int16_t error = write_header_change(file, keep_open_state); error != MOLBA_OK) {
        // Members go first, because their count is read from the header that fail_open resets.
        give_up_members(file, file.header.nmembers);
        return fail_open(file, error);
      }
    }
  }
  // os_open counted the handle by the requested mode, while the header may have added
  // MOLBA_PERMANENT. The count is settled once filmod holds the effective mode; link_open_file
  // then leaves permanent files out of the ring.
  settle_handle_count(file);
  link_open_file(file);
  IsamInstance& instance = current();
  for (int i = 0; i <= file.header.nmembers; ++i) {
    FileControlBlock& block = *instance.slot(static_cast<std::int16_t>(file.file_number + i));
    if (i > 0) block.name[0] = '\0';
    // The first error stays, so a failed allocation does not replace MOLBA_ERR_CORRUPT_AT_OPEN;
    // the file is closed in both cases.
    if (const std::int16_t error = activate(block, effective); error != MOLBA_OK && result == MOLBA_OK) result = error;
  }
  if (result != MOLBA_OK && result != MOLBA_ERR_CORRUPT_AT_OPEN) {
    close_file(file.file_number);
    return set_error(result);
  }
  return result;
}

}  // namespace

std::int16_t open_file(std::int16_t file_number, const char* name, std::uint16_t mode) {
  IsamInstance& instance = current();
  clear_error();
  instance.operation_flags &= ~kOperationFlagOpenClears;
  if (name == nullptr || name[0] == '\0') return set_error(MOLBA_ERR_NULL_NAME);
  if (const std::int16_t error = check_free_slot(file_number); error != MOLBA_OK) return error;
  // Superfile members are not kept by this library: no host can hold them.
  if (names_member(name)) return set_error(MOLBA_ERR_HOST_NOT_OPENED);
  // This must precede the strcpy below, which does not check the length.
  if (!name_fits(name)) return set_error(MOLBA_ERR_OPEN);
  mode = adjusted_mode(mode);
  FileControlBlock& file = *instance.slot(file_number);
  // The block leaves the ring before it is reset, so no neighbour goes on linking to it;
  // open_checked links it again.
  unlink_open_file(file);
  reset_block(file);
  std::strcpy(file.name, name);
  const std::int16_t result = open_checked(file, mode);
  if (result == MOLBA_ERR_CORRUPT_AT_OPEN) {
    close_file(file_number);
    return set_error(MOLBA_ERR_CORRUPT_AT_OPEN);
  }
  return set_error(result);
}

}  // namespace molbawin
