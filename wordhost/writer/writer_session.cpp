/*
 * Finds a Writer to talk to, or starts one, and decides on destruction what becomes of it. open()
 * picks the profile and reach() does the work: it derives the pipe name from the profile, tries to
 * connect, and otherwise starts a process and retries until the timeout. Whether process_ is set
 * records ownership, and the destructor acts only on a Writer that is owned.
 */
#include "wordhost/writer/writer_session.h"

#include <sys/stat.h>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "wordhost/writer/pipe_listener.h"
#include "wordhost/writer/uno_text.h"

namespace wordhost::writer {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr auto kHandOverWait = std::chrono::seconds(10);
constexpr auto kStopGrace = std::chrono::seconds(5);

// A variable that is set but empty counts as unset, so the paths built from it never start from an
// empty string.
std::string environment_or(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

std::vector<std::string> writer_arguments(const std::string& profile, const std::string& pipe_name, bool headless) {
  std::vector<std::string> arguments = {"-env:UserInstallation=" + std::string(file_url(profile).toUtf8().getStr()),
                                        "--accept=" + pipe_address(pipe_name) + ";urp;",
                                        "--norestore",
                                        "--nologo",
                                        "--nodefault",
                                        "--nolockcheck"};
  if (headless) arguments.push_back("--headless");
  return arguments;
}

// True when a document in Writer holds changes not yet saved.
bool holds_modified_documents(const WriterBridge& bridge) {
  try {
    const WriterBridge::Watch watch(bridge);
    css::uno::Reference<css::container::XEnumeration> documents =
        bridge.desktop()->getComponents()->createEnumeration();
    while (documents->hasMoreElements()) {
      css::uno::Reference<css::util::XModifiable> document(documents->nextElement(), css::uno::UNO_QUERY);
      // A component without XModifiable yields an empty reference from UNO_QUERY and is passed
      // over.
      if (document.is() && document->isModified()) return true;
    }
    return false;
  } catch (const css::uno::Exception&) {
    return false;  // Writer is gone: nothing left to lose
  }
}

// Waits for a start that handed its arguments over to end by itself.
void await_hand_over(WriterProcess& process) {
  // Waits at most 10 s, polling every 100 ms; poll() also reaps the process. One that still runs
  // afterwards is stopped when its owner destroys it.
  const auto deadline = Clock::now() + kHandOverWait;
  while (process.poll() == WriterProcess::State::running && Clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace

WriterOptions default_writer_options() {
  const std::string home = environment_or("HOME", "/tmp");
  WriterOptions options;
  options.user_profile = environment_or("XDG_CONFIG_HOME", home + "/.config") + "/libreoffice/4";
  options.private_profile = environment_or("XDG_DATA_HOME", home + "/.local/share") + "/parlino/writer-profile";
  return options;
}

// The path is made absolute and normalized first, so "/a/./b" and "/a/b" give the same name;
// symbolic links are not resolved. The name is 8 characters of prefix plus 16 hex digits, 24 in
// all, which fits the buffer with its terminator.
std::string pipe_name_for(const std::string& profile) {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a: the same name in every program
  for (unsigned char byte : fs::absolute(profile).lexically_normal().string()) {
    hash = (hash ^ byte) * 1099511628211ULL;
  }
  char name[32];
  std::snprintf(name, sizeof name, "parlino_%016llx", static_cast<unsigned long long>(hash));
  return name;
}

std::unique_ptr<WriterSession> WriterSession::open(const WriterOptions& options, std::string& error) {
  // A lock file is left by a running Writer (and by one that crashed): try that profile first.
  if (!options.user_profile.empty() && fs::exists(options.user_profile + "/.lock")) {
    // A failure here falls through to the private profile, so with the default timeout both
    // attempts together can take about 180 s. The error text of the first may remain after the
    // second succeeds: callers must judge by the pointer.
    if (auto session = reach(options.user_profile, options, error)) return session;
  }
  return reach(options.private_profile, options, error);
}

std::unique_ptr<WriterSession> WriterSession::reach(const std::string& profile, const WriterOptions& options,
                                                    std::string& error) {
  std::unique_ptr<WriterSession> session(new WriterSession());
  session->pipe_name_ = pipe_name_for(profile);
  // An acceptor already listening on this name is used as it is; process_ stays null and the
  // Writer counts as attached.
  if ((session->bridge_ = WriterBridge::connect(session->pipe_name_, error, options.call_patience))) return session;

  std::error_code ignored;
  fs::create_directories(profile, ignored);
  ::chmod(profile.c_str(), 0700);
  auto process = std::make_unique<WriterProcess>(writer_arguments(profile, session->pipe_name_, options.headless),
                                                 profile + "/parlino-writer.log", options.ends_with_us);
  const auto deadline = Clock::now() + options.start_timeout;
  // Only a failed state ends the loop early. After handed_over it goes on, since the Writer that
  // took the arguments may need time to open the pipe.
  while (Clock::now() < deadline) {
    const WriterProcess::State state = process->poll();
    if (state == WriterProcess::State::failed) {
      error = process->error() + " (log: " + profile + "/parlino-writer.log)";
      return nullptr;
    }
    if ((session->bridge_ = WriterBridge::connect(session->pipe_name_, error, options.call_patience))) {
      // A successful connection does not show who answered: our process may still be handing over
      // to another Writer. It is kept as ours only if it runs and itself listens on the pipe;
      // otherwise the destructor would later treat the session as owning a Writer it merely
      // attached to.
      if (state == WriterProcess::State::running && process_listens_on(process->pid(), session->pipe_name_)) {
        session->process_ = std::move(process);
      } else {
        await_hand_over(*process);
      }
      return session;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  // Returning destroys process, whose destructor stops a start that is still running.
  error = "Writer did not answer on its pipe within " +
          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(options.start_timeout).count()) + " s";
  return nullptr;
}

WriterSession::~WriterSession() {
  if (process_ == nullptr) return;
  // A Writer of ours holding unsaved work is left to the user; otherwise it ends with us.
  if (bridge_->alive() && holds_modified_documents(*bridge_)) {
    // Without this, the destruction of process_ right after the return would stop the Writer and
    // lose the unsaved work.
    process_->release();
    return;
  }
  bridge_.reset();
  process_->stop(kStopGrace);
}

}  // namespace wordhost::writer
