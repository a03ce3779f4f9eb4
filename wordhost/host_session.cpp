/*
 * Builds the parts of a session in dependency order, takes them down with the add-ins first, and
 * works out the start-up directory from winword6.ini. After add-ins are loaded or unloaded, the
 * window is refreshed so that its add-in actions match the registered commands.
 */
#include "wordhost/host_session.h"

#include "platform/kernel/file_services.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/windows_directory.h"
#include "wordhost/workspace.h"

namespace wordhost {
namespace {

constexpr std::size_t kPathLimit = 260;

HostLanguage session_language(const SessionOptions& options) {
  if (options.language) return *options.language;
  return choose_host_language(HostConfiguration::load(options.configuration_path).language);
}

}  // namespace

QString configured_startup_directory() {
  std::string startup = platform::read_profile_string("Microsoft Word", "STARTUP-PATH", "", kPathLimit, "winword6.ini");
  if (startup.empty()) {
    std::string ini_path = platform::read_profile_string("Microsoft Word", "INI-PATH", "", kPathLimit, "winword6.ini");
    while (!ini_path.empty() && (ini_path.back() == '\\' || ini_path.back() == '/')) ini_path.pop_back();
    // INI-PATH has lost its trailing separators by now: "C:\WORD\" leads to "C:\WORD\START".
    if (ini_path.empty()) return QString::fromStdString(platform::windows_directory()) + QStringLiteral("/START");
    startup = ini_path + "\\START";
  }
  return QString::fromStdString(platform::resolve_path(startup));
}

// Members are built in the header's order: the window holds a reference to addins_, and the
// commands need the window and proofing_, so reordering the fields would break this.
HostSession::HostSession(SessionOptions options)
    : options_(std::move(options)),
      proofing_(options_.proofing),
      window_(std::make_unique<MainWindow>(session_language(options_), options_.configuration_path, addins_)),
      commands_(std::make_unique<HostCommands>(
          options_.documents != nullptr ? *options_.documents : window_->workspace(), *window_, proofing_)) {
  commands_->install();
}

HostSession::~HostSession() {
  // Has to precede uninstall, since add-ins may still make host calls while they unload.
  addins_.unload_all();
  commands_->uninstall();
}

void HostSession::unload_addins() {
  addins_.unload_all();
  window_->refresh_addin_actions();
}

std::vector<QString> HostSession::load_addins() {
  std::vector<QString> failures = addins_.load_directory(options_.startup_directory);
  window_->refresh_addin_actions();
  return failures;
}

}  // namespace wordhost
