// What a process killed in the middle of an operation leaves behind and LOCCHKFIL names as
// such instead of calling it damage. An insertion or deletion writes its leaf first and
// steps the header's keycount after, so a writer killed in between leaves keycount one
// below (insertion) or one above (deletion) the keys found. Anything further off is damage.
#pragma once

#include <cstdint>
#include <string>

namespace molbawin {

// Whether keycount differs from the keys found by exactly one interrupted operation;
// counts wrap as the header's 32-bit field does.
bool is_interrupted_key_count(std::uint32_t keycount, std::uint64_t keys_found);

// The report line naming that leftover, e.g. "interrupted insertion: keycount 5 one below
// the 6 keys found"; empty when the difference is not one an interrupted operation leaves.
std::string interrupted_key_count(std::uint32_t keycount, std::uint64_t keys_found);

}  // namespace molbawin
