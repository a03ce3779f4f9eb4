// The records a user record file holds: its blocks walked from the end of the header area
// to numrec, the way the file lays them out (10-byte headers: mark, total length, used
// length, little-endian). The check of a data set compares them with the records the
// entries name; the file's own integrity is LOCCHKFIL's business, so the walk just ends at
// the first block that is not one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace parlino::dataset {

// Positions of the active records in the image of a user record file, in file order.
std::vector<std::uint32_t> ActiveUserRecords(std::string_view image);

}  // namespace parlino::dataset
