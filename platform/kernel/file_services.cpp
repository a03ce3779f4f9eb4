#include "platform/kernel/file_services.h"

#include <atomic>

#include "platform/kernel/posix_file_services.h"

namespace platform {
namespace {

std::atomic<FileServices*> installed_services{nullptr};

}  // namespace

FileServices& host_files() {
  // Never destroyed: code running from static destructors may still close its files.
  static auto* const real = new PosixFileServices();
  return *real;
}

FileServices& files() {
  FileServices* services = installed_services.load();
  return services != nullptr ? *services : host_files();
}

FileServices* install_file_services(FileServices* services) {
  FileServices* previous = installed_services.exchange(services);
  return previous != nullptr ? previous : &host_files();
}

}  // namespace platform
