// Writes the keyword index (its key shape in parlino/dataset/keyword_index.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "molbawin/include/molbawin.h"

namespace parlino::dictbuild {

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
