// The Writer we talk to and how we came by it: attached to a Writer already running on a
// profile (it was handed our acceptor through its single-instance start, as a second
// `soffice --accept=...` does), or started by us on that profile and known by its PID.
// Only a Writer we started is ever stopped, and only by its PID.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "wordhost/writer/writer_bridge.h"
#include "wordhost/writer/writer_process.h"

namespace wordhost::writer {

struct WriterOptions {
  // The user's own profile: a Writer running there is attached to; "" never attaches.
  std::string user_profile;
  // The profile our own Writer runs on when none runs on the user's.
  std::string private_profile;
  bool headless = false;
  // The Writer we start is killed when our process ends, however it ends: for tests and
  // benchmarks, never for a user's Writer (which must outlive us with its documents).
  bool ends_with_us = false;
  std::chrono::milliseconds start_timeout{90000};
};

// The user's default LibreOffice profile and a private one for our own Writer, both under
// the XDG directories.
WriterOptions default_writer_options();

class WriterSession {
 public:
  // Nullptr, with error set, when no Writer could be reached within the start timeout.
  static std::unique_ptr<WriterSession> open(const WriterOptions& options, std::string& error);
  // Stops the Writer when we started it; an attached Writer keeps running.
  ~WriterSession();
  WriterSession(const WriterSession&) = delete;
  WriterSession& operator=(const WriterSession&) = delete;

  bool alive() const { return bridge_->alive(); }
  bool started_by_us() const { return process_ != nullptr; }
  // The PID of the Writer we started; -1 when attached.
  pid_t writer_pid() const { return process_ ? process_->pid() : -1; }
  const std::string& pipe_name() const { return pipe_name_; }
  const WriterBridge& bridge() const { return *bridge_; }

 private:
  WriterSession() = default;
  static std::unique_ptr<WriterSession> reach(const std::string& profile, const WriterOptions& options,
                                              std::string& error);
  std::string pipe_name_;
  std::unique_ptr<WriterProcess> process_;
  std::unique_ptr<WriterBridge> bridge_;
};

// The pipe our acceptor listens on for a profile: the same for every process of the user
// that reaches that profile, distinct between profiles.
std::string pipe_name_for(const std::string& profile);

}  // namespace wordhost::writer
