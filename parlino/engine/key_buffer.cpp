#include "parlino/engine/key_buffer.h"

#include <algorithm>
#include <cstring>

namespace parlino::engine {

KeyBuffer MakeKeyBuffer(std::string_view text) {
  KeyBuffer key;
  key.fill(' ');
  key.back() = '\0';
  std::memcpy(key.data(), text.data(), std::min(text.size(), key.size() - 1));
  return key;
}

std::string TrimFoundKey(const KeyBuffer& found) {
  std::size_t length = 0;
  while (length < kShownKeyLength && found[length] != '\0') ++length;
  while (length > 0 && found[length - 1] == ' ') --length;
  return std::string(found.data(), length);
}

}  // namespace parlino::engine
