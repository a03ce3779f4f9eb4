// Header writes that opening and closing make. Other programs may have a shared file open
// and change its header meanwhile (key count, root, space), so the image read at open must
// not simply be written back over theirs.
#pragma once

#include <cstdint>
#include <functional>

#include "file_control_block.h"

namespace molbawin {

// Makes change to the header image and writes its tail (write_header). On a shared file the
// header is first read again under the header lock, so that only the change is made to
// what other programs have written.
std::int16_t write_header_change(FileControlBlock& file, const std::function<void(FileHeader&)>& change);

}  // namespace molbawin
