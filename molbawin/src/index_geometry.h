// The geometry of a new index, derived from its key length, key type, duplicates flag and
// node size: stored key and entry sizes, bytes and entries per node.
#pragma once

#include <cstdint>

#include "file_header.h"

namespace molbawin {

// Fills keylen, keytyp, dupflag, padbyte, nodebytes, leafbytes and leafcount of a header
// whose nodesize is set. MOLBA_OK, or MOLBA_ERR_KEY_TOO_LARGE (fewer than 3 entries fit),
// MOLBA_ERR_KEY_LENGTH (key longer than 255), MOLBA_ERR_KEY_TYPE (key type needs a collating
// table) or MOLBA_ERR_MODE_CONFIG (transaction mode requested).
std::int16_t derive_index_geometry(FileHeader& header, std::int16_t keylen, std::int16_t keytyp, std::int16_t dupflag,
                                   bool transaction_mode);

}  // namespace molbawin
