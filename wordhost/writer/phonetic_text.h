// The phonetic codes between the host call interface and Writer. The add-in's texts stand for
// IPA symbols with cp1252 codes, which reach the host as the codes' cp1252 readings (U+0081,
// ƒ, Š ...). Only the phonetic font draws those as IPA, and Writer keeps control characters
// such as U+0081 out of sight; so Writer's text holds the IPA symbols themselves (which the
// phonetic font draws as well) and reading turns them back into the codes' readings.
#pragma once

#include <QString>

namespace wordhost::writer {

QString phonetic_codes_to_ipa(const QString& text);
QString ipa_to_phonetic_codes(const QString& text);

}  // namespace wordhost::writer
