// Prints the phonetic font's remapping, one line per phonetic code: the cp1252 byte, the
// code point the platform gives that byte on its way into the window system, and the IPA
// symbol the font must draw there. The font generator reads it, so the glyph table follows
// the phonetic encoding and the platform's cp1252 reading without a second copy of either.
#include <cstdio>

#include "parlino/phonetic/phonetic.h"
#include "platform/kernel/cp1252.h"

int main() {
  for (const parlino::phonetic::PhoneticSymbol& symbol : parlino::phonetic::PhoneticTable()) {
    std::printf("%02X %04X %04X\n", static_cast<unsigned>(symbol.code),
                static_cast<unsigned>(platform::cp1252_to_unicode(symbol.code)), static_cast<unsigned>(symbol.ipa));
  }
  return 0;
}
