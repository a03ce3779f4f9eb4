/*
 * Picks German or English from the setting or else the environment, and selects between paired
 * texts accordingly.
 */
#include "wordhost/host_language.h"

#include <cstdlib>

namespace wordhost {

HostLanguage choose_host_language(const QString& setting) {
  QString chosen = setting.trimmed().toLower();
  if (chosen == u"german" || chosen == u"deutsch") return HostLanguage::german;
  if (chosen == u"english") return HostLanguage::english;
  // The first non-empty variable decides alone: LC_ALL=fr_FR gives English even when LANG is
  // de_DE.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    return QString::fromUtf8(value).startsWith(u"de") ? HostLanguage::german : HostLanguage::english;
  }
  return HostLanguage::english;
}

QString localized(HostLanguage language, const char* german, const char* english) {
  return QString::fromUtf8(language == HostLanguage::german ? german : english);
}

}  // namespace wordhost
