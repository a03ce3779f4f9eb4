/*
 * Translates text one UTF-16 unit at a time through two hash tables, one for each direction, both
 * filled from the same phonetic table, so a text keeps its length.
 */
#include "wordhost/writer/phonetic_text.h"

#include <QHash>

#include "parlino/phonetic/phonetic.h"
#include "platform/kernel/cp1252.h"

namespace wordhost::writer {
namespace {

struct PhoneticMaps {
  QHash<char16_t, char16_t> ipa_of_code;
  QHash<char16_t, char16_t> code_of_ipa;
};

// Every code's reading and every symbol lie in the Basic Multilingual Plane.
const PhoneticMaps& maps() {
  static const PhoneticMaps maps = [] {
    PhoneticMaps built;
    for (const parlino::phonetic::PhoneticSymbol& symbol : parlino::phonetic::PhoneticTable()) {
      // The key is the code's Unicode reading, not its byte: a code 0x83 would be entered as
      // U+0192.
      const auto code = static_cast<char16_t>(platform::cp1252_to_unicode(symbol.code));
      const auto ipa = static_cast<char16_t>(symbol.ipa);
      built.ipa_of_code.insert(code, ipa);
      built.code_of_ipa.insert(ipa, code);
    }
    return built;
  }();
  return maps;
}

QString mapped(const QString& text, const QHash<char16_t, char16_t>& map) {
  QString result = text;
  // The character is its own default, so whatever the table lacks passes through unchanged.
  for (QChar& character : result) character = QChar(map.value(character.unicode(), character.unicode()));
  return result;
}

}  // namespace

QString phonetic_codes_to_ipa(const QString& text) { return mapped(text, maps().ipa_of_code); }

QString ipa_to_phonetic_codes(const QString& text) { return mapped(text, maps().code_of_ipa); }

}  // namespace wordhost::writer
