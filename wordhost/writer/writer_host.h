// wordhost serving Writer: the host's session with its add-ins, the document commands
// answered by a Writer document, the add-ins' menu items and buttons in Writer's menu and
// toolbar (the extension, installed into the Writer we reach), their commands arriving from
// Writer over the user's private command pipe and run here in our own event loop. Writer's
// closing of the document a command ran over, its quitting and its going away all close the
// lookup window first, through the host window's procedure chain as the editor's close does.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/types.h"
#include "wordhost/host_session.h"
#include "wordhost/writer/writer_session.h"

namespace wordhost::writer {

class CloseWatch;
class CommandListener;
class WriterDocuments;

struct WriterHostOptions {
  SessionOptions session;  // its document backend is set by the host
  WriterOptions writer = default_writer_options();
  // The pipe Writer's menu sends to: "" is $PARLINO_COMMAND_PIPE, else the default name.
  std::string command_pipe;
  // Where the extension for the add-ins' items is written.
  std::string extension_path;
  bool hidden_documents = false;  // tests and benches
  // How long Writer waits at most for us to close the lookup window before it closes on.
  std::chrono::milliseconds close_patience{5000};
};

// The default place of the extension file, in the user's data directory; empty when the user
// has none.
std::string default_extension_path();

class WriterHost : public QObject {
  Q_OBJECT
 public:
  // Nullptr, with error set, when no Writer can be reached or the command pipe is taken.
  static std::unique_ptr<WriterHost> start(WriterHostOptions options, std::string& error);
  ~WriterHost() override;

  // Loads the add-ins, then puts their menu items and buttons into Writer. The failures, one
  // text each (an extension Writer did not take among them).
  std::vector<QString> load_addins();
  HostSession& session() { return *session_; }
  WriterDocuments& documents() { return *documents_; }
  // What a command from Writer's menu does: the document it ran over is watched, then the
  // add-in's command runs. False when no add-in has the command.
  bool run_command(const QString& command);

 signals:
  // Writer quit (lost false) or went away (lost true); the lookup window is closed by then.
  void writer_gone(const QString& reason, bool lost);

 private:
  explicit WriterHost(WriterHostOptions options);
  void on_writer_event(int event);
  void close_lookup_window();
  void check_writer();
  // Once: the lookup window closes and writer_gone is emitted.
  void report_gone();
  WriterHostOptions options_;
  std::unique_ptr<WriterDocuments> documents_;
  std::unique_ptr<HostSession> session_;
  platform::ui::WindowProcedure own_procedure_ = nullptr;
  std::unique_ptr<CommandListener> listener_;
  std::unique_ptr<CloseWatch> close_watch_;
  bool gone_ = false;
  std::atomic<bool> writer_quit_{false};
};

}  // namespace wordhost::writer
