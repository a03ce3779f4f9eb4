// A spelling variant with its pronunciation alone, as the cases of the parser tests name them.
#pragma once

#include <string>
#include <utility>

#include "tools/dictbuild/source_definition.h"

namespace parlino::dictbuild::testing {

inline Variant Spelling(std::string written, std::string pronunciation = "") {
  Variant variant;
  variant.written = std::move(written);
  variant.pronunciation = std::move(pronunciation);
  return variant;
}

}  // namespace parlino::dictbuild::testing
