// The add-in's operations behind its exports.
#pragma once

#include <cstdint>

#include "parlino/dataset/file_names.h"

namespace parlino::addin {

std::int16_t AutoOpen(std::int16_t addinId);
std::int16_t AutoRemove();
std::int16_t Exit(std::int16_t exitCode);
void DictionaryCommand(dataset::Direction direction);
std::int16_t MorvenhalWerbung();
std::int16_t InstallButton(int bitmap, std::int16_t position);

}  // namespace parlino::addin
