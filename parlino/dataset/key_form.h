// How keywords become index keys and back. All text is cp1252.
//
// Key form: the leading ASCII capitals (at most kMaxCapitalCount, counted by CountCapitals)
// are lower-cased; the rest keeps its case. Bytes of 128 and above (Ä, Ö, Ü ...) are never
// counted. The capital count, kept in the OffsetRecord, restores the display form. The
// keyword index pads keys with spaces to its key length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace parlino::dataset {

inline constexpr std::size_t kMaxCapitalCount = 5;

struct KeyForm {
  std::string key;  // unpadded, cp1252
  std::uint16_t capitalCount = 0;
};

std::size_t CountCapitals(std::string_view keyword);

// The first n characters lower-cased (ANSI rules), the rest unchanged.
std::string LowerLeading(std::string_view text, std::size_t n);
// The first n characters upper-cased (ANSI rules), the rest unchanged: the display form of
// a key whose OffsetRecord counts n capitals.
std::string UpperLeading(std::string_view text, std::size_t n);

KeyForm MakeKeyForm(std::string_view keyword);
std::string KeyFormOf(std::string_view keyword);

// The key cut or padded with spaces to keyLength.
std::string PadKey(std::string_view key, std::size_t keyLength);

}  // namespace parlino::dataset
