// The one error the compiler raises: a source that is missing or damaged, a file that
// cannot be written. Its text is shown to the user as it is.
#pragma once

#include <stdexcept>
#include <string>

namespace parlino::dictbuild {

class BuildError : public std::runtime_error {
 public:
  explicit BuildError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace parlino::dictbuild
