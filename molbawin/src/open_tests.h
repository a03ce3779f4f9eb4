// The tests a file's own header must pass before the file is opened, in their order; the
// first that fails decides the error. The member headers are tested by the open itself.
#pragma once

#include <cstdint>

#include "file_header.h"
#include "instance.h"

namespace molbawin {

// mode is the open mode after its adjustment. 0, or 550, 13, 40, 48, 417, 418, 43, 45, 15,
// 23 or 53; and 13 as well for a header whose geometry no operation could work with.
std::int16_t test_header_for_open(const FileHeader& header, std::uint16_t mode, const IsamInstance& instance);

}  // namespace molbawin
