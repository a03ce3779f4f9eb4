#include "platform/kernel/guarded_copy.h"

#include <setjmp.h>
#include <signal.h>

#include <atomic>
#include <cstring>

namespace platform {
namespace {

struct sigaction previous_action {};

// Initial-exec: the handler reads it without the allocation a first access may make in a
// library loaded later.
__attribute__((tls_model("initial-exec"))) thread_local sigjmp_buf* active_guard = nullptr;

void on_bus_error(int signal_number, siginfo_t* info, void* context) {
  if (sigjmp_buf* guard = active_guard) {
    active_guard = nullptr;
    siglongjmp(*guard, 1);
  }
  if ((previous_action.sa_flags & SA_SIGINFO) != 0) {
    if (previous_action.sa_sigaction != nullptr) previous_action.sa_sigaction(signal_number, info, context);
    return;
  }
  if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
    previous_action.sa_handler(signal_number);
    return;
  }
  // No one else handles it: the process ends as it would have without us (an ignored
  // SIGBUS from a fault would only fault again).
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// SA_NODEFER: the jump out of the handler leaves SIGBUS unblocked without the system call
// that saving and restoring the signal mask at every copy would cost.
bool install_guard() {
  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, &previous_action) == 0;
}

}  // namespace

bool copy_guarded(void* to, const void* from, std::size_t length) {
  // A static's initialisation, not std::call_once, which sets thread-locals on every call.
  static const bool installed = install_guard();
  if (!installed) return false;
  sigjmp_buf guard;
  if (sigsetjmp(guard, 0) != 0) return false;
  // The fences keep the copy between setting the jump target and clearing it.
  active_guard = &guard;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  active_guard = nullptr;
  return true;
}

}  // namespace platform
