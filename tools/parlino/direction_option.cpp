#include "direction_option.h"

namespace parlino::cli {

std::optional<std::vector<engine::Direction>> ParseDirections(std::string_view text) {
  if (text == "en-de") return std::vector{engine::Direction::englishGerman};
  if (text == "de-en") return std::vector{engine::Direction::germanEnglish};
  if (text == "both") return std::vector{engine::Direction::englishGerman, engine::Direction::germanEnglish};
  return std::nullopt;
}

}  // namespace parlino::cli
