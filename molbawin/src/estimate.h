// Position estimates over an index without walking its leaves: LOCIDXENT (the number of
// keys), LOCFRCKEY (the key at a percentage, treating every entry of a node as an equal
// share of the keys below it) and LOCESTKEY (about how many keys lie between two values).
// None takes locks or changes the current position.
#pragma once

#include <cstdint>

#include "file_control_block.h"

namespace molbawin {

// keycount, from a fresh header for a shared file; 0 with 48 for a fixed-length data file.
std::uint32_t index_entries(FileControlBlock& index);
// The record position of the key at percent (0 .. 100) of the index, that key in found_key;
// 0 when the index is empty, 0 with 60 for a percent out of range.
std::uint32_t fraction_key(FileControlBlock& index, std::uint8_t* found_key, std::int16_t percent);
// (c / 2 + c * d) / 100 for c keys and d percent between the keys' estimated places.
std::uint32_t estimate_keys(FileControlBlock& index, const std::uint8_t* key1, const std::uint8_t* key2);

}  // namespace molbawin
