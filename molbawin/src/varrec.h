// The record operations of variable-length data files, behind LOCNEWVREC, LOCWRTVREC,
// LOCRDVREC, LOCGTVLEN and LOCRETVREC. Each clears error_code, resolves the file number
// and leaves its outcome in error_code.
//
// A record's life: LOCNEWVREC hands out room, locked for writing (a free block taken from
// the free-space index, still marked free, or a new block at the end of the file, marked
// active with no data); LOCWRTVREC makes it an active record, splitting off and listing
// the rest of a block much larger than the record; LOCRETVREC gives an active record's
// block back, merged with the free block that follows it.
#pragma once

#include <cstdint>

namespace molbawin {

// Position of room for varlen data bytes, locked for writing; 0 on failure.
std::uint32_t new_variable_record(std::int16_t datno, std::uint32_t varlen);
std::int16_t write_variable_record(std::int16_t datno, std::uint32_t recbyt, const void* record, std::uint32_t varlen);
// The record's data (its used length) into buffer.
std::int16_t read_variable_record(std::int16_t datno, std::uint32_t recbyt, void* buffer, std::uint32_t bufsiz);
// The record's used length; 0 on failure (and for room not yet written, with error 0).
std::uint32_t variable_record_length(std::int16_t datno, std::uint32_t recbyt);
// Refuses a block that is not an active record with MOLBA_ERR_DELETE_TWICE, so that free space is never
// listed twice.
std::int16_t return_variable_record(std::int16_t datno, std::uint32_t recbyt);

}  // namespace molbawin
