// Answers of percentage walks over a shared index (estimate.cpp), kept while the index's
// cached nodes are proved current (shared_cache.h): a walk over unchanged nodes finds the
// same key, and an estimate's ten walks probe the same few percentages call after call.
#pragma once

#include <cstdint>

#include "file_control_block.h"

namespace molbawin {

// The record position of an earlier walk to percent over the nodes as they are now, its key
// copied to found_key; 0 when there is none.
std::uint32_t recalled_probe(const FileControlBlock& index, std::int16_t percent, std::uint8_t* found_key);
// Keeps the answer of a walk to percent, when the call trusts the index's cached nodes.
void remember_probe(const FileControlBlock& index, std::int16_t percent, std::uint32_t record,
                    const std::uint8_t* found_key);

}  // namespace molbawin
