// The --direction option of the data-set commands: en-de, de-en or both.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "parlino/engine/data_set_files.h"

namespace parlino::cli {

// The directions the option's value names, English-German first; nullopt for any other value.
std::optional<std::vector<engine::Direction>> ParseDirections(std::string_view text);

}  // namespace parlino::cli
