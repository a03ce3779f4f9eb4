/*
 * Lower-cases up to five leading capitals into a lookup key and reverses that for display.
 */
#include "tools/dictbuild/key_form.h"

namespace parlino::dictbuild {

KeyForm MakeKeyForm(std::string_view keyword) {
  KeyForm form{std::string(keyword), 0};
  // "USAir" becomes "usair" with count 3; "McDonald" stops at its c and becomes "mcDonald" with
  // count 1, so later capitals stay in the key.
  while (form.capitalCount < kMaxCountedCapitals && form.capitalCount < form.key.size()) {
    char& c = form.key[form.capitalCount];
    if (c < 'A' || c > 'Z') break;
    c = static_cast<char>(c - 'A' + 'a');
    ++form.capitalCount;
  }
  return form;
}

std::string DisplayForm(std::string_view key, std::uint16_t capitalCount) {
  std::string display(key);
  for (std::size_t i = 0; i < capitalCount && i < display.size(); ++i) {
    if (display[i] >= 'a' && display[i] <= 'z') display[i] = static_cast<char>(display[i] - 'a' + 'A');
  }
  return display;
}

std::string PadKey(std::string_view key, std::size_t keyLength) {
  std::string padded(key.substr(0, keyLength));
  padded.resize(keyLength, ' ');
  return padded;
}

}  // namespace parlino::dictbuild
