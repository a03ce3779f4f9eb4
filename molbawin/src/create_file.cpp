// LOCCREDAT and LOCCREIDX: a new file, its header area pre-filled with 0xFF, left open
// exclusively in its slot with resources enabled.
#include <algorithm>
#include <cstring>

#include "errors.h"
#include "extend_file.h"
#include "file_io.h"
#include "file_operations.h"
#include "file_slots.h"
#include "index_geometry.h"
#include "key_buffers.h"
#include "os_file.h"
#include "platform/kernel/dos_error.h"
#include "platform/kernel/file_services.h"

namespace molbawin {

namespace {

constexpr std::uint16_t kSmallestRecord = 5;
// Replaces a superfile host's extension size when its top bit is clear; kDefaultExtension replaces
// an extension size of 0 in MOLBA_TRANSACTION2 data files.
constexpr std::uint16_t kHostExtension = 0x8000;
constexpr std::uint16_t kDefaultExtension = 0x4000;
constexpr std::uint16_t kFreeSpaceKey = 12;
// Each member occupies a file slot of its own after the host's, so an index takes at most 32
// slots.
constexpr std::int16_t kMostMembers = 31;
constexpr std::uint16_t kLongestName = 255;

// The create values every new header shares.
void stamp_common(FileHeader& header) {
  const IsamInstance& instance = current();
  header.version = static_cast<std::uint16_t>(instance.header_version);
  header.wordsizes = instance.word_sizes;
  header.openmark = 0;
  header.maxname = kLongestName;
}

// Creates the operating-system file; exists / other failure give the caller's two codes.
std::int16_t create_os_file(FileControlBlock& file, const char* name, std::int16_t exists_code,
                            std::int16_t failure_code) {
  // strcpy does no length check; both callers have tested the name with name_fits before they get
  // here.
  std::strcpy(file.name, name);
  file.handle = os_create(file);
  if (file.handle != platform::kNoFile) return MOLBA_OK;
  // Read straight after the failed create, before another call can replace sysiocod.
  return current().sysiocod == platform::kDosFileExists ? exists_code : failure_code;
}

// Pre-fills the header area, writes the header and puts the file in the open-file ring.
std::int16_t write_new_file(FileControlBlock& file) {
  // numrec is the last byte position, so numrec + 1 bytes are filled. The fill must come before
  // the header writes, or it would overwrite them.
  if (const std::int16_t error = fill_with_ff(file, 0, file.header.numrec + 1); error != MOLBA_OK) return error;
  if (file.has_split_header()) {
    if (const std::int16_t error = write_header_prefix(file); error != MOLBA_OK) return error;
  }
  if (const std::int16_t error = write_header(file); error != MOLBA_OK) return error;
  file.current_node = 0;
  file.current_slot = 0;
  // Linked last, so a file whose header could not be written does not enter the ring.
  link_open_file(file);
  return MOLBA_OK;
}

// Makes the new file's name durable in its directory: a client told that the file exists
// must find it after a power cut. MOLBA_ERR_COMMIT with sysiocod otherwise.
std::int16_t commit_new_name(const FileControlBlock& file) {
  const int error = platform::files().commit_directory_entry(file.name);
  if (error == 0) return MOLBA_OK;
  set_sysiocod(error);
  return MOLBA_ERR_COMMIT;
}

// With MOLBA_NO_RESOURCES the create ends here. Otherwise a failure to enable resources removes
// the new file again through delete_file, which needs the slot to be open and the file not shared
// or read-only.
std::int16_t finish_create(std::int16_t file_number, std::uint16_t mode) {
  if ((mode & MOLBA_NO_RESOURCES) != 0) return set_error(MOLBA_OK);
  const std::int16_t error = enable_resources(file_number);
  if (error == MOLBA_OK) return MOLBA_OK;
  delete_file(file_number);
  // delete_file sets an error state of its own, so the original failure is kept in error and put
  // back.
  return set_error(error);
}

// A create that fails once its file exists gives the slot back and leaves no file behind.
std::int16_t abandon_create(FileControlBlock& file, std::int16_t error) {
  // The steps run in reverse order of the create. The file is closed before it is removed, and the
  // block is reset last because os_remove still needs file.name.
  release_key_buffers(file);
  unlink_open_file(file);
  os_close(file);
  os_remove(file.name);
  file.status = kSlotFree;
  reset_block(file);
  return set_error(error);
}

// Fills the header without touching the disk, so a refused size leaves no file behind.
// Variable-length files get the geometry of their free-space index here; fixed files get only a
// header area.
std::int16_t shape_data_header(FileHeader& header, std::uint16_t reclen, std::uint16_t extsize, std::uint16_t mode) {
  const IsamInstance& instance = current();
  const bool host = (mode & MOLBA_SUPERFILE_HOST) != 0;
  if ((mode & MOLBA_VARIABLE) != 0) {
    // Without a host, node_sectors of 4 or more gives 512 bytes: nodebytes is 494, leafbytes (494
    // / 12 - 1) * 12 = 480, leafcount 128 and numrec 511.
    header.nodesize =
        static_cast<std::uint16_t>(host ? instance.node_size : std::min<int>(instance.node_sectors, 4) * 128);
    header.nodebytes = static_cast<std::uint16_t>(header.nodesize - 18);
    // Integer division: nodebytes below 48, a node size below 66, is refused.
    if (header.nodebytes / 16 < 3) return MOLBA_ERR_KEY_TOO_LARGE;
    header.leafbytes = static_cast<std::uint16_t>((header.nodebytes / 12 - 1) * 12);
    header.leafcount = static_cast<std::uint16_t>(header.nodesize / 4);
    header.keyflag = 2;
    header.filetype = kVariableData;
    header.keylen = kFreeSpaceKey;
    header.numrec = header.nodesize - 1u;
  } else {
    if (reclen < kSmallestRecord) return MOLBA_ERR_RECORD_TOO_SMALL;
    header.filetype = kFixedData;
    // Rounds the header area up to whole records covering at least 128 bytes, so data records
    // start on a multiple of reclen. For reclen 50, (50 + 127) / 50 = 3 records make 150 bytes and
    // numrec 149.
    header.numrec = reclen * ((reclen + 127u) / reclen) - 1u;
  }
  header.physend = header.numrec;
  header.reclen = reclen;
  header.filmod = mode;
  header.hdrmod = mode & kHeaderModeMask;
  header.superkind = host ? 1 : 0;
  header.reserved100 = 7;
  header.reserved102 = 0;
  // Only a zero size in MOLBA_TRANSACTION2 mode is replaced; a size the caller gave is kept.
  header.extsize = (mode & MOLBA_TRANSACTION2) != 0 && extsize == 0 ? kDefaultExtension : extsize;
  header.padbyte = 0;
  header.keytyp = 0;
  header.dupflag = 1;
  stamp_common(header);
  return MOLBA_OK;
}

}  // namespace

// Arguments and slot are checked before the block is reset, so a refused call leaves a file
// already open in that slot untouched. Once the operating-system file exists, failures of the key
// buffers or of the directory commit go through abandon_create.
std::int16_t create_data_file(std::int16_t file_number, const char* name, std::uint16_t reclen, std::uint16_t extsize,
                              std::uint16_t mode) {
  IsamInstance& instance = current();
  clear_error();
  if (name == nullptr || name[0] == '\0' || !name_fits(name)) return set_error(MOLBA_ERR_CREATE_DATA);
  if (names_member(name)) return set_error(MOLBA_ERR_HOST_NOT_OPENED);
  if ((mode & MOLBA_SUPERFILE_HOST) != 0) {
    // Read as signed, values below 0x8000 are not negative: 0x1000 becomes 0x8000, while 0x9000
    // stays.
    if (static_cast<std::int16_t>(extsize) >= 0) extsize = kHostExtension;
    reclen = 0;
  }
  // The new file is opened exclusively and must be writable for its header, whatever the caller
  // asked for.
  mode &= ~(MOLBA_SHARED | MOLBA_READONLY);
  // Follows the host test above, so a host is shaped as a variable-length file even if the caller
  // left MOLBA_VARIABLE out.
  if ((mode & MOLBA_SUPERFILE_HOST) != 0) mode |= MOLBA_VARIABLE;
  if (const std::int16_t error = check_free_slot(file_number); error != MOLBA_OK) return error;
  FileControlBlock& file = *instance.slot(file_number);
  reset_block(file);
  if (const std::int16_t error = shape_data_header(file.header, reclen, extsize, mode); error != MOLBA_OK) {
    return set_error(error);
  }
  // Only the block is reset on failure. Removing the name here could delete an existing file that
  // made the create fail.
  if (const std::int16_t error = create_os_file(file, name, MOLBA_ERR_DATA_EXISTS, MOLBA_ERR_CREATE_DATA);
      error != MOLBA_OK) {
    reset_block(file);
    return set_error(error);
  }
  file.status = kSlotOpen;
  file.hdrwritepos = file.is_fixed() ? 0 : kHeaderPrefixSize;
  if (const std::int16_t error = allocate_key_buffers(file); error != MOLBA_OK) return abandon_create(file, error);
  if (const std::int16_t error = write_new_file(file); error != MOLBA_OK) return set_error(error);
  if (const std::int16_t error = commit_new_name(file); error != MOLBA_OK) return abandon_create(file, error);
  return finish_create(file_number, mode);
}

// The host takes file_number and its members the slots right after it; all of them must be free
// before anything is changed.
std::int16_t create_index_file(std::int16_t file_number, const char* name, std::int16_t keylen, std::int16_t keytyp,
                               std::int16_t dupflag, std::int16_t members, std::uint16_t extsize, std::uint16_t mode) {
  IsamInstance& instance = current();
  clear_error();
  if (instance.file_slots == 0) return set_error(MOLBA_ERR_NOT_INITIALISED);
  if (members < 0 || members > kMostMembers) return set_error(MOLBA_ERR_MEMBER_INFO);
  // With file_number 2 and 3 members, slots 2 to 5 are needed, so file_slots must be at least 6.
  if (file_number < 0 || file_number + members >= instance.file_slots) return set_error(MOLBA_ERR_FILE_NUMBER_RANGE);
  for (int i = 0; i <= members; ++i) {
    if (instance.slot(static_cast<std::int16_t>(file_number + i))->status != kSlotFree)
      return set_error(MOLBA_ERR_IN_USE);
  }
  if (name == nullptr || name[0] == '\0' || !name_fits(name)) return set_error(MOLBA_ERR_CREATE_INDEX);
  if (names_member(name)) return set_error(MOLBA_ERR_HOST_NOT_OPENED);
  FileControlBlock& file = *instance.slot(file_number);
  reset_block(file);
  FileHeader& header = file.header;
  // Node size and key flag are set first because derive_index_geometry is handed this header to
  // complete.
  header.nodesize = static_cast<std::uint16_t>(instance.node_size);
  header.keyflag = static_cast<std::uint8_t>(keytyp & 0x10);
  const bool transaction_mode = (mode & (MOLBA_TRANSACTION1 | MOLBA_TRANSACTION2)) != 0;
  if (const std::int16_t error = derive_index_geometry(header, keylen, keytyp, dupflag, transaction_mode);
      error != MOLBA_OK) {
    reset_block(file);
    return set_error(error);
  }
  header.filmod = mode & ~(MOLBA_SHARED | MOLBA_READONLY);
  header.hdrmod = mode & kHeaderModeMask;
  if (const std::int16_t error = create_os_file(file, name, MOLBA_ERR_INDEX_EXISTS, MOLBA_ERR_CREATE_INDEX);
      error != MOLBA_OK) {
    reset_block(file);
    return set_error(error);
  }
  file.status = kSlotOpen;
  file.hdrwritepos = kHeaderPrefixSize;
  stamp_common(header);
  header.nmembers = static_cast<std::uint16_t>(members);
  header.extsize = extsize;
  header.filetype = kIndexFile;
  const std::uint32_t area = header.nodesize + static_cast<std::uint32_t>(members) * kHeaderSize;
  // With node size 512 and no members, area is 512 and (512 + 127) / 512 * 512 - 1 gives 511, the
  // last byte of the first node's room.
  header.numrec = header.physend = (area + 127) / header.nodesize * header.nodesize - 1;
  if (const std::int16_t error = allocate_key_buffers(file); error != MOLBA_OK) return abandon_create(file, error);
  if (const std::int16_t error = write_new_file(file); error != MOLBA_OK) return set_error(error);
  if (const std::int16_t error = commit_new_name(file); error != MOLBA_OK) return abandon_create(file, error);
  // Marked only after the file is written and its name committed, so the earlier error returns
  // leave the member slots free.
  for (int i = 1; i <= members; ++i) instance.slot(static_cast<std::int16_t>(file_number + i))->status = kSlotMember;
  return finish_create(file_number, mode);
}

}  // namespace molbawin
