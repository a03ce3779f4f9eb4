// The tests a file's own header must pass before the file is opened, in their order; the
// first that fails decides the error. The member headers are tested by the open itself.
#pragma once

#include <cstdint>

#include "file_header.h"
#include "instance.h"

namespace molbawin {

// mode is the open mode after its adjustment. MOLBA_OK, or the first failed test's error
// (MOLBA_ERR_MIRROR, MOLBA_ERR_FILE_TYPE, MOLBA_ERR_NODE_SIZE_TOO_LARGE,
// MOLBA_ERR_WRONG_FILE_TYPE, MOLBA_ERR_PAGE_SIZE, MOLBA_ERR_MAX_NAME, MOLBA_ERR_VERSION,
// MOLBA_ERR_KEY_LENGTH, MOLBA_ERR_COMPACTED, MOLBA_ERR_MEMBER_INFO or MOLBA_ERR_MODE_CONFIG);
// MOLBA_ERR_FILE_TYPE as well for a header whose geometry no operation could work with.
std::int16_t test_header_for_open(const FileHeader& header, std::uint16_t mode, const IsamInstance& instance);

}  // namespace molbawin
