// The engine's files in its ISAM instance: their file numbers and the modes it opens and
// creates them with.
#pragma once

#include <cstdint>

#include "molbawin/include/molbawin.h"

namespace parlino::engine {

inline constexpr std::int16_t kKeywordIndexFile = 0;
inline constexpr std::int16_t kUserRecordFile = 2;
// The folded-form index, read by the command line's lookups only.
inline constexpr std::int16_t kFoldedIndexFile = 1;

// The keyword index: shared with other programs and never virtually closed.
inline constexpr std::uint16_t kIndexSharedPermanent = MOLBA_SHARED | MOLBA_PERMANENT;
// The user record file: shared for saving, read-only for showing, created exclusive.
inline constexpr std::uint16_t kUserFileShared = MOLBA_SHARED | MOLBA_PERMANENT | MOLBA_VARIABLE;
inline constexpr std::uint16_t kUserFileReadOnly = MOLBA_READONLY | kUserFileShared;
inline constexpr std::uint16_t kUserFileCreateMode = MOLBA_EXCLUSIVE | MOLBA_PERMANENT | MOLBA_VARIABLE;
// The folded-form index: read-only (deny none), kept open.
inline constexpr std::uint16_t kFoldedIndexReadOnly = MOLBA_READONLY | MOLBA_PERMANENT;

}  // namespace parlino::engine
