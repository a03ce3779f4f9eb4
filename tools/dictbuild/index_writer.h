// The keyword index: a MOLBAWIN index file whose keys are the keywords in key form and
// whose record position of each key is its OffsetRecord number.
//
// Key length 128: FreeDict's headwords reach 113 (English) and 128 (German) bytes at the
// 99.99th percentile; what is longer are whole sentences filed as headwords, and 128 is
// also as far as the engine pads the keys it builds. Leading-character and trailing-pad
// compression (MOLBA_KEY_LEAD_COMPRESSION | MOLBA_KEY_TRAIL_COMPRESSION) make the long key cheap: a key is stored as
// the bytes it does not share with its neighbour, without its padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "molbawin/include/molbawin.h"

namespace parlino::dictbuild {

inline constexpr std::int16_t kKeyLength = 128;
inline constexpr std::int16_t kKeyType = MOLBA_KEY_LEAD_COMPRESSION | MOLBA_KEY_TRAIL_COMPRESSION;
inline constexpr std::int16_t kNodeSectors = 12;  // 1536-byte nodes, as the add-in's instance uses
// Every extension is committed to disk: 42 nodes at a time keep those commits rare
// (about one per 4000 keys) within the 16-bit extension size.
inline constexpr std::uint16_t kExtensionSize = 42 * 1536;
inline constexpr std::int16_t kAscendingSplitRule = MOLBA_ADD_ASCENDING;

// Creates the index at path (which must not exist) holding keys[i] (unpadded, ascending,
// unique) with record number i + 1. Throws BuildError naming the MOLBAWIN error.
void WriteKeywordIndex(const std::string& path, const std::vector<const std::string*>& keys);

// Creates the folded-form index at path (which must not exist): keys[i] under its folded
// form with record number i + 1 (parlino/engine/folded_index.h). Throws BuildError.
void WriteFoldedIndex(const std::string& path, const std::vector<const std::string*>& keys);

}  // namespace parlino::dictbuild
