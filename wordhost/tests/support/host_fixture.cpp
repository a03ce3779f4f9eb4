/*
 * Runs a host on a temporary directory. The constructor points two environment variables into it
 * before restart() builds the session, shows its window and loads the add-ins; the destructor ends
 * the session before it takes the variables away.
 */
#include "support/host_fixture.h"

#include <cstdlib>
#include <fstream>

#include "wordhost/workspace.h"

namespace wordhost::testing {

HostFixture::HostFixture(bool with_test_addin) {
  setenv("PARLINO_WINDIR", directory_.path().c_str(), 1);
  setenv("WORDHOST_TEST_ADDIN_LOG", directory_.file("addin.log").c_str(), 1);
  restart(with_test_addin);
}

HostFixture::~HostFixture() {
  session_.reset();
  unsetenv("WORDHOST_TEST_ADDIN_LOG");
  unsetenv("PARLINO_WINDIR");
}

SessionOptions HostFixture::options(bool with_test_addin) const {
  SessionOptions options;
  options.configuration_path = QString::fromStdString(directory_.file("wordhost.ini"));
  options.startup_directory =
      with_test_addin ? QStringLiteral(WORDHOST_TEST_STARTUP_DIR) : QString::fromStdString(directory_.file("none"));
  options.proofing.forms_directory = WORDHOST_FORMS_DIR;
  options.language = HostLanguage::english;
  return options;
}

void HostFixture::restart(bool with_test_addin) {
  // Ends the old session first; the assignment below alone would build the second one while the
  // first still lives.
  session_.reset();
  session_ = std::make_unique<HostSession>(options(with_test_addin));
  session_->window().show();
  session_->load_addins();
}

std::vector<std::string> HostFixture::addin_log() const {
  std::ifstream file(directory_.file("addin.log"));
  std::vector<std::string> lines;
  // A log that does not exist yet gives an empty list.
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace wordhost::testing
