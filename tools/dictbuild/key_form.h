// Keywords in key form: the leading ASCII capitals (at most five) lower-cased and counted;
// the count restores the capitals for display. The index pads keys with spaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace parlino::dictbuild {

inline constexpr int kMaxCountedCapitals = 5;

struct KeyForm {
  std::string key;  // unpadded, cp1252
  std::uint16_t capitalCount = 0;
};

KeyForm MakeKeyForm(std::string_view keyword);

// The keyword as the list shows it: the first capitalCount characters upper-cased (ASCII).
std::string DisplayForm(std::string_view key, std::uint16_t capitalCount);

std::string PadKey(std::string_view key, std::size_t keyLength);

}  // namespace parlino::dictbuild
