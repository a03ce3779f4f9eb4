/*
 * Brings the extension into Writer in two ways: by running unopkg as a child process against a
 * profile on disk, or by calling the extension manager of a running Writer over the session's
 * bridge. Both overloads answer with their return value and put a reason in error for the failures
 * they handle. The second passes an ApprovingEnvironment along, because the manager puts its
 * questions to the caller during the call.
 */
#include "wordhost/writer/extension_install.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include <com/sun/star/deployment/ExtensionManager.hpp>
#include <com/sun/star/deployment/XPackage.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/ucb/XCommandEnvironment.hpp>
#include <com/sun/star/ucb/XProgressHandler.hpp>
#include <cppuhelper/implbase3.hxx>

#include "wordhost/writer/uno_text.h"
#include "wordhost/writer/writer_session.h"

extern char** environ;

namespace wordhost::writer {
namespace {

namespace uno = css::uno;

// The extension manager asks before it installs; this answers yes (our own extension, asked
// for by the user's command) and shows no progress. It lives in our process only for the call.
class ApprovingEnvironment : public cppu::WeakImplHelper3<css::ucb::XCommandEnvironment, css::task::XInteractionHandler,
                                                          css::ucb::XProgressHandler> {
 public:
  uno::Reference<css::task::XInteractionHandler> SAL_CALL getInteractionHandler() override { return this; }
  uno::Reference<css::ucb::XProgressHandler> SAL_CALL getProgressHandler() override { return this; }
  // Selects the first continuation that can approve and passes over the others, such as an abort;
  // a request without an approving choice returns with nothing selected.
  void SAL_CALL handle(const uno::Reference<css::task::XInteractionRequest>& request) override {
    for (const uno::Reference<css::task::XInteractionContinuation>& choice : request->getContinuations()) {
      uno::Reference<css::task::XInteractionApprove> approve(choice, uno::UNO_QUERY);
      if (approve.is()) {
        approve->select();
        return;
      }
    }
  }
  void SAL_CALL push(const uno::Any&) override {}
  void SAL_CALL update(const uno::Any&) override {}
  void SAL_CALL pop() override {}
};

}  // namespace

bool install_extension(const std::string& oxt_path, const std::string& profile, std::string& error,
                       const std::vector<std::string>& run_as, std::chrono::milliseconds patience) {
  // Checked only without a prefix: with run_as the prefix decides the child's user, so root may
  // call this.
  if (run_as.empty() && ::geteuid() == 0) {
    error = "unopkg refuses to run as root: install the extension as the user who runs Writer";
    return false;
  }
  std::vector<std::string> command = run_as;
  for (std::string argument : {std::string(PARLINO_LO_PROGRAM "/unopkg"), std::string("add"), std::string("--force"),
                               std::string("--suppress-license"),
                               "-env:UserInstallation=" + std::string(file_url(profile).toUtf8().getStr()), oxt_path}) {
    command.push_back(std::move(argument));
  }
  // These pointers lead into the strings of command, so command must not grow or change from here
  // until the spawn; the null ends the list.
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The search through PATH lets a prefix be a bare name such as runuser; without a prefix argv[0]
  // is unopkg's own path.
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    error = "cannot run " + command.front();
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + patience;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child still runs, which leaves room to check the
  // deadline between the 50 ms sleeps.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      error = "unopkg did not finish in time";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // An exit code exists only after a normal exit: code 1 gives "unopkg failed (1)", death by a
  // signal gives -1.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "unopkg failed (" + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return false;
  }
  return true;
}

bool install_extension(const WriterSession& session, const std::string& oxt_path, std::string& error) {
  try {
    const WriterBridge::Watch watch(session.bridge());
    const css::uno::Reference<css::deployment::XExtensionManager> extensions =
        css::deployment::ExtensionManager::get(session.bridge().context());
    // An empty package reference without an exception counts as failure too and falls through to
    // the error below.
    if (extensions
            ->addExtension(file_url(oxt_path), {}, "user", extensions->createAbortChannel(), new ApprovingEnvironment())
            .is()) {
      return true;
    }
    error = "Writer did not take the extension";
  } catch (const css::uno::Exception& failure) {
    error = "Writer did not take the extension: " + std::string(failure.Message.toUtf8().getStr());
  }
  return false;
}

}  // namespace wordhost::writer
