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
  const std::uint32_t old_physend_field = header.physend;
  // Space the disk cannot hold is given back: the image keeps its old ends, so no header
  // written later claims bytes the file does not have. The error (and sysiocod) stay.
  const auto give_back = [&](std::int16_t error) {
    header.numrec = old_numrec;
    header.physend = old_physend_field;
    set_error(error);
    return std::uint32_t{0};
  };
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
    // Without steps the new space is still written once, so that a full disk shows now.
    if (header.extsize == 0) {
      const std::int16_t filled = fill_with_ff(file, old_physend + 1, header.numrec - old_physend);
      return filled == MOLBA_OK ? start : give_back(filled);
    }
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
  if (const std::int16_t filled = fill_with_ff(file, old_physend + 1, header.physend - old_physend);
      filled != MOLBA_OK) {
    return give_back(filled);
  }
  // A write-back file is committed once, when its write-back ends (write_back.h).
  if ((header.filmod & MOLBA_TRANSACTION2) == 0 && !file.write_back && commit_file(file) != MOLBA_OK) {
    return give_back(MOLBA_ERR_COMMIT);
  }
  return start;
}

}  // namespace molbawin
