#include "write_back.h"

#include <cstdlib>

#include "errors.h"
#include "file_io.h"
#include "file_number.h"
#include "instance.h"
#include "node_cache.h"
#include "os_file.h"
#include "platform/kernel/process.h"

namespace molbawin {

namespace {

// At a normal exit every instance's held writes reach the file. An internal error is
// reported and ends the write-back, not the exit (an exception leaving here would abort).
void write_back_at_exit() {
  IsamInstance* const first = current_instance();
  if (first == nullptr) return;
  IsamInstance* instance = first;
  do {
    guard_code([instance] { return end_write_back_of_instance(*instance); });
    instance = instance->next;
  } while (instance != nullptr && instance != first);
}

void write_back_at_exit_once() {
  static const bool registered = std::atexit(write_back_at_exit) == 0;
  static_cast<void>(registered);
}

}  // namespace

std::int16_t hold_writes(std::int16_t file_number) {
  clear_error();
  FileControlBlock* file = resolve_file(file_number);
  if (file == nullptr) return current().error_code;
  FileControlBlock& host = file->physical();
  if (!host.is_index() || host.uses_locks()) return set_error(MOLBA_ERR_WRONG_FILE_TYPE);
  if (check_writable(host) != MOLBA_OK) return current().error_code;
  write_back_at_exit_once();
  host.write_back = true;
  host.write_back_process = platform::current_process_id();
  return MOLBA_OK;
}

std::int16_t write_back_file(FileControlBlock& file) {
  FileControlBlock& host = file.physical();
  if (!host.write_back) return MOLBA_OK;
  // Nodes before the headers that lead to them.
  const auto last = static_cast<std::int16_t>(host.file_number + host.header.nmembers);
  if (const std::int16_t error = write_file_nodes(host.file_number, last); error != MOLBA_OK) return error;
  IsamInstance& instance = current();
  for (std::int16_t number = host.file_number; number <= last; ++number) {
    if (const std::int16_t error = write_held_header(*instance.slot(number)); error != MOLBA_OK) return error;
  }
  return MOLBA_OK;
}

std::int16_t end_write_back(FileControlBlock& file) {
  if (!file.write_back) return MOLBA_OK;
  if (const std::int16_t error = write_back_file(file); error != MOLBA_OK) return error;
  if (const std::int16_t error = commit_file(file); error != MOLBA_OK) return set_error(error);
  file.write_back = false;
  return MOLBA_OK;
}

std::int16_t end_write_back_of_instance(IsamInstance& instance) {
  // The caller's instance is current again however the write-back ends, an internal error
  // included.
  struct CallersInstanceBack {
    IsamInstance* const callers = current_instance();
    ~CallersInstanceBack() { make_current(callers); }
  } callers_instance_back;
  make_current(&instance);
  std::int16_t result = MOLBA_OK;
  for (std::int16_t number = 0; number < instance.file_slots; ++number) {
    FileControlBlock& file = *instance.slot(number);
    if (file.status == kSlotFree || file.is_member() || !file.write_back) continue;
    // A forked child's handle numbers name its own files: its parent's writes would land there.
    if (file.write_back_process != platform::current_process_id()) continue;
    if (const std::int16_t error = end_write_back(file); error != MOLBA_OK && result == MOLBA_OK) result = error;
  }
  return result;
}

std::int16_t flush_file(std::int16_t file_number) {
  clear_error();
  FileControlBlock* file = resolve_file(file_number);
  if (file == nullptr) return current().error_code;
  FileControlBlock& host = file->physical();
  if (const std::int16_t error = write_back_file(host); error != MOLBA_OK) return set_error(error);
  return set_error(commit_file(host));
}

}  // namespace molbawin
