// The file operations behind LOCOPNFIL, LOCCREDAT, LOCCREIDX, LOCCLSFIL, LOCDELFIL and
// LOCENARES, on the current instance. Each returns 0 or an error number and leaves it in
// error_code. After a failed open the slot is free and no other file is touched.
#pragma once

#include <cstdint>

namespace molbawin {

std::int16_t open_file(std::int16_t file_number, const char* name, std::uint16_t mode);
std::int16_t create_data_file(std::int16_t file_number, const char* name, std::uint16_t reclen, std::uint16_t extsize,
                              std::uint16_t mode);
std::int16_t create_index_file(std::int16_t file_number, const char* name, std::int16_t keylen, std::int16_t keytyp,
                               std::int16_t dupflag, std::int16_t members, std::uint16_t extsize, std::uint16_t mode);
std::int16_t close_file(std::int16_t file_number);
std::int16_t delete_file(std::int16_t file_number);
std::int16_t enable_resources(std::int16_t file_number);

}  // namespace molbawin
