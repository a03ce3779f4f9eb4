// Installing the extension into a Writer profile: with LibreOffice's unopkg while no Writer
// runs on that profile, or by Writer's own extension manager into the Writer we are attached to.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace wordhost::writer {

class WriterSession;

// unopkg refuses to run as root; run_as is a command prefix that runs it as another user
// (tests: runuser), who must be able to write the profile.
bool install_extension(const std::string& oxt_path, const std::string& profile, std::string& error,
                       const std::vector<std::string>& run_as = {},
                       std::chrono::milliseconds patience = std::chrono::seconds(120));

// Into the user's extensions of the running Writer (replacing an older copy); Writer must be
// able to read the file.
bool install_extension(const WriterSession& session, const std::string& oxt_path, std::string& error);

}  // namespace wordhost::writer
