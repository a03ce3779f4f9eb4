/*
 * Hands out the file services in use: an installed replacement if there is one, else the real
 * ones, built on first use. One atomic pointer holds the choice and is read on every call of
 * files().
 */
#include "platform/kernel/file_services.h"

#include <pthread.h>

#include <atomic>

#include "platform/kernel/posix_file_services.h"

namespace platform {
namespace {

std::atomic<FileServices*> installed_services{nullptr};

PosixFileServices& real_services() {
  // Never destroyed: code running from static destructors may still close its files.
  static auto* const real = [] {
    // The fork handlers are registered inside this one-time initialisation, so they are added once
    // for the process.
    auto* services = new PosixFileServices();
    ::pthread_atfork([] { real_services().before_fork(); }, [] { real_services().after_fork_in_parent(); },
                     [] { real_services().after_fork_in_child(); });
    return services;
  }();
  return *real;
}

}  // namespace

FileServices& host_files() { return real_services(); }

FileServices& files() {
  FileServices* services = installed_services.load();
  return services != nullptr ? *services : host_files();
}

bool real_files_in_use() {
  FileServices* services = installed_services.load();
  return services == nullptr || services == &host_files();
}

FileServices* install_file_services(FileServices* services) {
  // A null pointer stands for the real services; returning their address instead lets the caller
  // pass the result back to restore them.
  FileServices* previous = installed_services.exchange(services);
  return previous != nullptr ? previous : &host_files();
}

}  // namespace platform
