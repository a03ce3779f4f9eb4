// Opening arbitrary files: a damaged header, a short file, members that do not fit, nodes
// and records beyond the end. Input: one byte choosing the open mode, then the file's bytes.
// Whatever the bytes, the open either fails with an error number and leaves the slot free,
// or the file can be used and closed; nothing reads or writes out of bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "molbawin.h"
#include "molbawin/src/errors.h"
#include "molbawin/src/file_number.h"
#include "molbawin/src/instance.h"
#include "molbawin/src/node_cache.h"
#include "platform/kernel/message_box.h"
#include "platform/kernel/testing/recording_message_box.h"

namespace {

constexpr std::uint16_t kModes[] = {MOLBA_EXCLUSIVE,
                                    MOLBA_SHARED,
                                    MOLBA_SHARED | MOLBA_PERMANENT,
                                    MOLBA_SHARED | MOLBA_PERMANENT | MOLBA_VARIABLE,
                                    MOLBA_READONLY,
                                    MOLBA_SHARED | MOLBA_PERMANENT | MOLBA_VARIABLE | MOLBA_READONLY,
                                    MOLBA_OPEN_CORRUPT,
                                    MOLBA_WITHOUT_MIRROR,
                                    MOLBA_OPEN_CORRUPT | MOLBA_READONLY,
                                    MOLBA_PERMANENT | MOLBA_VARIABLE,
                                    MOLBA_NO_RESOURCES};

// One directory and one instance for the whole run.
struct Setting {
  Setting() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/molbawin_open.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory = pattern;
    lock_file = directory + "/lock.dat";
    subject = directory + "/subject";
    platform::install_message_box_backend(&boxes);
    if (REGMOLBA("FUZZ") != 0 || LOCINTREEX(6, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0) != 0) std::abort();
    if (LOCCREDAT(0, lock_file.c_str(), 30, 0, MOLBA_EXCLUSIVE) != 0 || LOCCLSFIL(0, 0) != 0) std::abort();
    if (LOCOPNFIL(0, lock_file.c_str(), MOLBA_SHARED | MOLBA_PERMANENT) != 0) std::abort();
  }
  ~Setting() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
  std::string directory, lock_file, subject;
  platform::RecordingMessageBox boxes;
};

void write_subject(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// Touches what an opened file offers: locks, a record-lock round, held writes and a flush, a
// few node loads.
void use(std::int16_t number) {
  LOCLOKREC(number, MOLBA_LOCK_WRITE, 1);
  LOCLOKREC(number, MOLBA_LOCK_WRITE, 0xFFFFFFF0u);
  LOCLOKREC(number, MOLBA_LOCK_FREE_ALL, 0);
  LOCENARES(number);
  LOCHLDFIL(number);
  LOCFLSFIL(number);
  molbawin::guard_code([number] {
    molbawin::FileControlBlock* file = molbawin::resolve_file(number);
    if (file == nullptr || file->is_fixed()) return MOLBA_OK;
    const std::uint32_t node = file->header.nodesize;
    for (std::uint32_t position : {node, 2 * node, file->header.rootnode, 700u}) {
      if (position != 0) molbawin::node_lookup(0, position, *file);
    }
    return MOLBA_OK;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setting setting;
  if (size < 1) return 0;
  write_subject(setting.subject, data + 1, size - 1);
  const std::uint16_t mode = kModes[data[0] % (sizeof kModes / sizeof kModes[0])];
  const std::int16_t number = static_cast<std::int16_t>(1 + (data[0] >> 4) % 4);
  if (LOCOPNFIL(number, setting.subject.c_str(), mode) == 0) {
    use(number);
    if (LOCCLSFIL(number, 0) != 0 && LOCCLSFIL(number, 0) != 0) std::abort();
  }
  // Whatever happened, every slot but the lock file's is free again.
  for (std::int16_t slot = 1; slot < 8; ++slot) {
    const char status = molbawin::current().slot(slot)->status;
    if (status != 'n' && status != 'm') std::abort();
  }
  setting.boxes.shown.clear();
  return 0;
}
