/*
 * Reduces a name to its lower-case base, so "Englisch (GB)" becomes "englisch" and gives "en_US"
 * whatever the variant, then tests it against German and English names and codes.
 */
#include "wordhost/proofing_language.h"

#include <QString>

#include "wordhost/text_file.h"

namespace wordhost {
namespace {

// The name without a variant in parentheses, trimmed, in lower case.
QString base_name(const std::string& name) {
  QString text = from_cp1252(name).toLower();
  if (qsizetype paren = text.indexOf(u'('); paren >= 0) text.truncate(paren);
  return text.trimmed();
}

bool is_code(const QString& name, QStringView code) {
  // The length test protects name[2]: "de-at" passes for "de", "deu" fails.
  return name == code || (name.size() == 5 && name.startsWith(code) && (name[2] == u'-' || name[2] == u'_'));
}

}  // namespace

std::optional<std::string> dictionary_for_language(const std::string& name) {
  QString base = base_name(name);
  if (base == u"deutsch" || base == u"german" || is_code(base, u"de")) return "de_DE";
  if (base == u"english" || base == u"englisch" || is_code(base, u"en")) return "en_US";
  return std::nullopt;
}

}  // namespace wordhost
