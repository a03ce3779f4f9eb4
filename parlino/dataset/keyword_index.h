// The keyword index: a MOLBAWIN index file whose keys are the keywords in key form and
// whose record position of each key is its OffsetRecord number.
//
// Key length 128: FreeDict's headwords reach 113 (English) and 128 (German) bytes at the
// 99.99th percentile; what is longer are whole sentences filed as headwords, and 128 is
// also as far as the engine pads the keys it builds. Leading-character and trailing-pad
// compression make the long key cheap: a key is stored as the bytes it does not share with
// its neighbour, without its padding.
#pragma once

#include <cstdint>

#include "molbawin/include/molbawin.h"

namespace parlino::dataset {

inline constexpr std::int16_t kKeywordKeyLength = 128;
inline constexpr std::int16_t kKeywordKeyType = MOLBA_KEY_LEAD_COMPRESSION | MOLBA_KEY_TRAIL_COMPRESSION;
inline constexpr std::int16_t kKeywordNodeSectors = 12;  // 1536-byte nodes, as the add-in's instance uses

}  // namespace parlino::dataset
