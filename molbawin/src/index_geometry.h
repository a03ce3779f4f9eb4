// The geometry of a new index, derived from its key length, key type, duplicates flag and
// node size: stored key and entry sizes, bytes and entries per node.
#pragma once

#include <cstdint>

#include "file_header.h"

namespace molbawin {

// Fills keylen, keytyp, dupflag, padbyte, nodebytes, leafbytes and leafcount of a header
// whose nodesize is set. 0, or 20 (fewer than 3 entries fit), 45 (key longer than 255),
// 52 (key type needs a collating table) or 53 (transaction mode requested).
std::int16_t derive_index_geometry(FileHeader& header, std::int16_t keylen, std::int16_t keytyp,
                                   std::int16_t dupflag, bool transaction_mode);

}  // namespace molbawin
