/*
 * Turns the option's word into a list of directions by exact, case-sensitive comparison, so
 * "EN-DE" or an empty text gives nullopt.
 */
#include "direction_option.h"

namespace parlino::cli {

std::optional<std::vector<dataset::Direction>> ParseDirections(std::string_view text) {
  if (text == "en-de") return std::vector{dataset::Direction::englishGerman};
  if (text == "de-en") return std::vector{dataset::Direction::germanEnglish};
  if (text == "both") return std::vector{dataset::Direction::englishGerman, dataset::Direction::germanEnglish};
  return std::nullopt;
}

}  // namespace parlino::cli
