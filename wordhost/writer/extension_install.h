// Installing the extension into a Writer profile with LibreOffice's unopkg, while no Writer
// runs on that profile. unopkg refuses to run as root; run_as is a command prefix that runs it
// as another user (tests: runuser), who must be able to write the profile.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace wordhost::writer {

bool install_extension(const std::string& oxt_path, const std::string& profile, std::string& error,
                       const std::vector<std::string>& run_as = {},
                       std::chrono::milliseconds patience = std::chrono::seconds(120));

}  // namespace wordhost::writer
