/*
 * Remembers the answers of percentage walks in one table shared by the whole program, with a slot
 * for each percentage from 0 to 100 and room for a single index at a time. A lookup under another
 * index, node generation or header image gets 0 and leaves the table as it is; storing under one
 * empties the table first.
 */
#include "percent_probes.h"

#include <array>
#include <cstring>

#include "node.h"
#include "shared_cache.h"

namespace molbawin {
namespace {

struct Probe {
  std::uint32_t record = 0;  // 0: not walked
  std::array<std::uint8_t, kMaxKeyLength> key{};
};

// The walks of one index under one node generation and header image.
struct Probes {
  const FileControlBlock* index = nullptr;
  std::uint32_t generation = 0;
  HeaderImage header{};
  std::array<Probe, 101> at{};
};

Probes& probes() {
  static Probes kept;
  return kept;
}

// Lookup and store both pass this test before touching a slot, so percent is a valid subscript and
// the key fits the fixed array.
bool usable(const FileControlBlock& index, std::int16_t percent) {
  return index.is_shared() && percent >= 0 && percent <= 100 && call_trusts_cache(index) &&
         index.header.keylen <= kMaxKeyLength;
}

bool current_for(const Probes& kept, const FileControlBlock& index) {
  return kept.index == &index && kept.generation == index.node_generation && kept.header == index.cache_header;
}

}  // namespace

std::uint32_t recalled_probe(const FileControlBlock& index, std::int16_t percent, std::uint8_t* found_key) {
  const Probes& kept = probes();
  if (!usable(index, percent) || !current_for(kept, index)) return 0;
  const Probe& probe = kept.at[static_cast<std::size_t>(percent)];
  if (probe.record != 0) std::memcpy(found_key, probe.key.data(), index.header.keylen);
  return probe.record;
}

void remember_probe(const FileControlBlock& index, std::int16_t percent, std::uint32_t record,
                    const std::uint8_t* found_key) {
  if (record == 0 || !usable(index, percent)) return;
  Probes& kept = probes();
  if (!current_for(kept, index)) {
    kept.index = &index;
    kept.generation = index.node_generation;
    kept.header = index.cache_header;
    // Zeroing the record is enough, because a slot's key is read only when its record is not 0.
    for (Probe& probe : kept.at) probe.record = 0;
  }
  Probe& probe = kept.at[static_cast<std::size_t>(percent)];
  probe.record = record;
  std::memcpy(probe.key.data(), found_key, index.header.keylen);
}

}  // namespace molbawin
