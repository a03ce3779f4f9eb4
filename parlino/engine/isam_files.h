// The engine's files in its ISAM instance: their file numbers and the modes it opens and
// creates them with.
#pragma once

#include <cstdint>

namespace parlino::engine {

inline constexpr std::int16_t kKeywordIndexFile = 0;
inline constexpr std::int16_t kUserRecordFile = 2;
// The folded-form index, read by the command line's lookups only.
inline constexpr std::int16_t kFoldedIndexFile = 1;

// The keyword index: shared, kept open (permanent).
inline constexpr std::uint16_t kIndexSharedPermanent = 3;
// The keyword index of a data set the user may not write: read-only (deny none), kept open.
inline constexpr std::uint16_t kIndexReadOnly = 10;
// The user record file: shared for saving, read-only for showing, created exclusive.
inline constexpr std::uint16_t kUserFileShared = 7;
inline constexpr std::uint16_t kUserFileReadOnly = 15;
inline constexpr std::uint16_t kUserFileCreateMode = 6;
// The folded-form index: read-only (deny none), kept open.
inline constexpr std::uint16_t kFoldedIndexReadOnly = 10;

}  // namespace parlino::engine
