// The --direction option of the data-set commands: en-de, de-en or both.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "parlino/dataset/file_names.h"

namespace parlino::cli {

// The directions the option's value names, English-German first; nullopt for any other value.
std::optional<std::vector<dataset::Direction>> ParseDirections(std::string_view text);

}  // namespace parlino::cli
