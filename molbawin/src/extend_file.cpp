#include "extend_file.h"

#include <algorithm>

#include "errors.h"
#include "file_io.h"
#include "os_file.h"
#include "record_space.h"

namespace molbawin {

namespace {

// A gap shorter than a deleted-record header could not be covered by one.
constexpr std::uint32_t kSmallestGap = 18;

}  // namespace

std::int16_t fill_with_ff(FileControlBlock& file, std::uint32_t position, std::uint32_t count) {
  const IsamInstance& instance = current();
  while (count > 0) {
    const std::uint32_t piece = std::min<std::uint32_t>(count, instance.fill_size);
    if (const std::int16_t error = write_at(&file, position, instance.fill_area, static_cast<std::int32_t>(piece));
        error != MOLBA_OK) {
      return error;
    }
    position += piece;
    count -= piece;
  }
  return MOLBA_OK;
}

std::uint32_t extend_file(FileControlBlock& member_or_file, std::uint32_t bytes, std::uint32_t alignment) {
  FileControlBlock& file = member_or_file.physical();
  FileHeader& header = file.header;
  std::uint32_t start = header.numrec + 1;
  std::uint32_t gap = 0;
  if (alignment != 0) {
    gap = start % alignment == 0 ? 0 : alignment - start % alignment;
    if (gap != 0 && gap < kSmallestGap) gap += alignment;
    if (gap != 0) {
      if (write_block_header(file, start, kMarkDeleted, gap, 0) != MOLBA_OK) return 0;
      start += gap;
    }
  }
  const std::uint32_t old_numrec = header.numrec;
  header.numrec += bytes + gap;
  if (header.numrec < old_numrec || bytes + gap < bytes) {
    header.numrec = old_numrec;
    set_error(MOLBA_ERR_NO_MORE_RECORDS);
    return 0;
  }
  if (header.numrec <= header.physend) return start;
  // Space up to numrec is in use: even a header that claims less is never filled over.
  const std::uint32_t old_physend = std::max(header.physend, start - 1);
  if (bytes >= header.extsize) {
    header.physend = header.numrec;
    if (header.extsize == 0) return start;
  }
  if (header.physend >= static_cast<std::uint32_t>(header.extsize) - 1) {
    header.physend += header.extsize;
  } else {
    header.physend = static_cast<std::uint32_t>(header.extsize) - 1;
  }
  if (header.physend < header.numrec) {
    header.physend = header.numrec;
    return start;
  }
  // Unfilled space still works; it only lacks the 0xFF marking.
  if (fill_with_ff(file, old_physend + 1, header.physend - old_physend) != MOLBA_OK) {
    clear_error();
    header.physend = header.numrec;
    return start;
  }
  if ((header.filmod & MOLBA_TRANSACTION2) == 0 && commit_file(file) != MOLBA_OK) {
    set_error(MOLBA_ERR_COMMIT);
    return 0;
  }
  return start;
}

}  // namespace molbawin
