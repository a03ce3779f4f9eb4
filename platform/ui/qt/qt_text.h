// Text across the Qt boundary: cp1252 inside, Unicode in Qt. Undefined cp1252 bytes map to
// U+0081 ..., where the phonetic font draws its symbols, so every byte survives the trip.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform::ui::qt {

QString to_qstring(std::string_view cp1252);
// Characters cp1252 lacks become '?'.
std::string to_cp1252(const QString& text);

}  // namespace platform::ui::qt
