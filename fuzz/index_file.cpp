// Fuzz target: a mutated index or variable-length data file is opened and searched, stepped,
// estimated, changed and checked through the C ABI. Whatever the bytes, every call returns
// (internal errors included, as error numbers), nothing reads or writes out of bounds, and
// no call runs without end.
//
// Input: byte 0 chooses the open mode (bit 0: read-only), bytes 1..15 drive the operations,
// the rest is the file image.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "molbawin.h"
#include "platform/kernel/message_box.h"
#include "platform/kernel/testing/recording_message_box.h"

namespace {

constexpr std::size_t kControlBytes = 16;

struct Session {
  std::string directory;
  std::string path;
  platform::RecordingMessageBox boxes;

  Session() {
    const char* tmp = std::getenv("TMPDIR");
    directory = std::string(tmp != nullptr ? tmp : "/tmp") + "/fuzz_index_XXXXXX";
    if (mkdtemp(directory.data()) == nullptr) std::abort();
    path = directory + "/fuzzed.idx";
    platform::install_message_box_backend(&boxes);
    if (REGMOLBA("FUZZIDX") != 0 || LOCINTREEX(6, 2, 12, 0, 0, 0, 0, 0, 0, 0, 0) != 0) std::abort();
  }
  ~Session() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
};

// Key material for the searches: taken from the input, so mutations steer them.
struct Keys {
  Keys(const std::uint8_t* input, std::size_t length) : data(input), size(length) {}

  const std::uint8_t* data;
  std::size_t size;
  std::size_t next = 0;
  std::uint8_t key[260] = {};

  const std::uint8_t* take() {
    for (std::uint8_t& b : key) b = size == 0 ? 0 : data[next++ % size];
    return key;
  }
};

void run_operations(const std::uint8_t* control, Keys& keys) {
  std::uint8_t found[260];
  char report[512];
  for (std::size_t i = 1; i < kControlBytes; ++i) {
    const std::uint8_t op = control[i];
    switch (op % 16) {
      case 0:
        LOCEQLKEY(0, keys.take());
        break;
      case 1:
        LOCGTEKEY(0, keys.take(), found);
        break;
      case 2:
        LOCGTKEY(0, keys.take(), found);
        break;
      case 3:
        LOCLTEKEY(0, keys.take(), found);
        break;
      case 4:
        LOCLTKEY(0, keys.take(), found);
        break;
      case 5:
        LOCFRSKEY(0, found);
        break;
      case 6:
        LOCLSTKEY(0, found);
        break;
      case 7:
        for (int step = 0; step < 1 + op / 16; ++step) LOCNXTKEY(0, found);
        break;
      case 8:
        for (int step = 0; step < 1 + op / 16; ++step) LOCPRVKEY(0, found);
        break;
      case 9:
        LOCIDXENT(0);
        break;
      case 10:
        LOCFRCKEY(0, found, static_cast<int16_t>(op / 2 - 10));
        break;
      case 11: {
        const std::uint8_t* a = keys.take();
        std::uint8_t b[260];
        std::memcpy(b, keys.take(), sizeof b);
        LOCESTKEY(0, a, b);
        break;
      }
      case 12:
        LOCADDKEY(0, keys.take(), 1u + op, static_cast<int16_t>(op % 3));
        break;
      case 13:
        LOCDELCHK(0, keys.take(), 1u + op);
        break;
      default:
        LOCCHKFIL(0, report, sizeof report);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  if (size < kControlBytes) return 0;
  session.boxes.shown.clear();
  std::FILE* file = std::fopen(session.path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + kControlBytes, 1, size - kControlBytes, file);
  std::fclose(file);
  const std::uint16_t mode = (data[0] & 1) != 0 ? MOLBA_OPEN_CORRUPT | MOLBA_READONLY : MOLBA_OPEN_CORRUPT;
  if (LOCOPNFIL(0, session.path.c_str(), mode) == 0) {
    Keys keys(data + kControlBytes, size - kControlBytes);
    run_operations(data, keys);
    LOCCLSFIL(0, 0);
  }
  std::remove(session.path.c_str());
  return 0;
}
