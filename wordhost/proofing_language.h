// The language names add-ins hand to the proofing commands ("English (US)", "Deutsch",
// "German (Switzerland)", "Englisch (GB)" ...) and the dictionary each one chooses.
#pragma once

#include <optional>
#include <string>

namespace wordhost {

// "de_DE" or "en_US" for a German or English name (cp1252, any case, any variant in
// parentheses, or a code such as "de-AT"); nullopt for any other name.
std::optional<std::string> dictionary_for_language(const std::string& name);

}  // namespace wordhost
