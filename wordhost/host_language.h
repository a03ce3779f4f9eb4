// The language of the host's menus and messages: German or English, from the environment's
// language (LC_ALL, LC_MESSAGES, LANG) unless the host configuration's "Language" names one.
#pragma once

#include <QString>

namespace wordhost {

enum class HostLanguage { german, english };

// setting: "German"/"Deutsch" or "English" (any case); anything else defers to the environment.
HostLanguage choose_host_language(const QString& setting);

// The text for the language: the German or the English one (UTF-8 literals).
QString localized(HostLanguage language, const char* german, const char* english);

}  // namespace wordhost
