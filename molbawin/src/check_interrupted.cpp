/*
 * Recognises a key count that is off by exactly one in either direction and words the report line
 * for it.
 */
#include "check_interrupted.h"

namespace molbawin {

bool is_interrupted_key_count(std::uint32_t keycount, std::uint64_t keys_found) {
  const auto found = static_cast<std::uint32_t>(keys_found);
  // Unsigned wrap makes keycount 0xFFFFFFFF match 0 keys found; more keys than 32 bits can hold do
  // not match.
  return keys_found <= UINT32_MAX && (keycount + 1 == found || found + 1 == keycount);
}

std::string interrupted_key_count(std::uint32_t keycount, std::uint64_t keys_found) {
  if (!is_interrupted_key_count(keycount, keys_found)) return {};
  const bool below = keycount + 1 == static_cast<std::uint32_t>(keys_found);
  return std::string(below ? "interrupted insertion" : "interrupted deletion") + ": keycount " +
         std::to_string(keycount) + (below ? " one below the " : " one above the ") + std::to_string(keys_found) +
         " keys found\n";
}

}  // namespace molbawin
