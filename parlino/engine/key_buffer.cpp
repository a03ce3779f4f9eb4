#include "parlino/engine/key_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/kernel/byte_order.h"

namespace parlino::engine {

KeyBuffer MakeKeyBuffer(std::string_view text) {
  KeyBuffer key;
  key.fill(' ');
  key.back() = '\0';
  std::memcpy(key.data(), text.data(), std::min(text.size(), key.size() - 1));
  return key;
}

// Every row of every fill passes here, and most keys are short: the padding is skipped
// eight bytes at a time.
std::string TrimFoundKey(const KeyBuffer& found) {
  constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
  const void* nul = std::memchr(found.data(), '\0', kShownKeyLength);
  std::size_t length = nul == nullptr ? kShownKeyLength : static_cast<std::size_t>(static_cast<const char*>(nul) - found.data());
  while (length >= 8 && platform::load_le64(found.data() + length - 8) == kEightSpaces) length -= 8;
  while (length > 0 && found[length - 1] == ' ') --length;
  return std::string(found.data(), length);
}

}  // namespace parlino::engine
