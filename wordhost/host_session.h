// One run of the host: its main window, the dispatch of host calls, the proofing tools and
// the add-ins loaded from the start-up directory. Ends by unloading the add-ins while host
// calls are still answered.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "wordhost/addin_registry.h"
#include "wordhost/document_backend.h"
#include "wordhost/host_commands.h"
#include "wordhost/main_window.h"
#include "wordhost/proofing_tools.h"

namespace wordhost {

struct SessionOptions {
  QString configuration_path;  // the host configuration
  QString startup_directory;   // add-ins to load
  ProofingPaths proofing;
  // Chooses the host language over the configuration's and the environment's when set.
  std::optional<HostLanguage> language;
  // Answers the document commands instead of the editor's own documents when set; it must
  // outlive the session.
  DocumentBackend* documents = nullptr;
};

class HostSession {
 public:
  explicit HostSession(SessionOptions options);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Loads every add-in of the start-up directory; the failures, one text each.
  std::vector<QString> load_addins();
  // Their menu items and buttons stay, disabled.
  void unload_addins();

  MainWindow& window() { return *window_; }
  AddinRegistry& addins() { return addins_; }
  HostCommands& commands() { return *commands_; }

 private:
  SessionOptions options_;
  ProofingTools proofing_;
  AddinRegistry addins_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<HostCommands> commands_;
};

// "STARTUP-PATH" of section "Microsoft Word" in winword6.ini as a host path; unset: the
// directory "START" in "INI-PATH", or in the Windows directory when that is unset too.
QString configured_startup_directory();

}  // namespace wordhost
