// A host session for tests: its own Windows directory and configuration, English menus, the
// word forms of the build, and (when asked) the test add-in loaded from its start-up directory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "parlino/host/host_call_block.h"
#include "testing/temp_dir.h"
#include "wordhost/host_session.h"

namespace wordhost::testing {

class HostFixture {
 public:
  explicit HostFixture(bool with_test_addin = false);
  ~HostFixture();

  // A new session on the same configuration (a second start of the host).
  void restart(bool with_test_addin);
  HostSession& session() { return *session_; }
  MainWindow& window() { return session_->window(); }
  // The test add-in's log, one line per entry.
  std::vector<std::string> addin_log() const;
  const parlino::testing::TempDir& directory() const { return directory_; }

 private:
  SessionOptions options(bool with_test_addin) const;
  parlino::testing::TempDir directory_;
  std::unique_ptr<HostSession> session_;
};

}  // namespace wordhost::testing
