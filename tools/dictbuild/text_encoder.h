// UTF-8 text of the sources to the system's cp1252 entry text. IPA symbols get their
// phonetic codes wherever they stand; characters cp1252 holds keep their codes unless a
// phonetic symbol took it; the rest is transliterated as a German or English reader would
// write it (ő -> ö, ł -> l, α -> alpha, ′ -> '), or counted as unencodable.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace parlino::dictbuild {

struct Unencodable {
  std::size_t count = 0;
  std::map<char32_t, std::size_t> symbols;  // code point -> occurrences (0xFFFD: bad UTF-8)
};

// Unencodable characters become '?' and are added to missing.
std::string EncodeCp1252(std::string_view utf8, Unencodable& missing);

// Whether the text encodes without loss of information (transliteration counts as fine).
bool EncodesCleanly(std::string_view utf8);

}  // namespace parlino::dictbuild
