// Random sequences of opens, closes, byte locks and transfers on one file through several
// handles, checked step by step against a plain model of shares, locks and contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "platform/kernel/dos_error.h"
#include "platform/kernel/file_services.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

// What the model keeps of an open slot: the handle to call with, and the share that decides later
// opens. The access is not kept, so the write case learns of a read-only handle from the service's
// answer.
struct ModelHandle {
  FileHandle handle = kNoFile;
  Share share = Share::deny_none;
};

// Every step draws one of four slots. An empty slot is opened, a filled one gets a close, lock,
// unlock, write or read, and the answer is compared with the model's. The fixed seed repeats the
// sequence from run to run with the same standard library.
TEST(FileServicesModel, RandomOperationsMatchTheModel) {
  parlino::testing::TempDir dir;
  dir.write("MODEL.DAT", "");
  const std::string path = dir.path() + "\\model.dat";
  FileServices& fs = host_files();
  std::mt19937 random(4711);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

  std::array<std::optional<ModelHandle>, 4> slots;
  std::map<std::uint32_t, std::size_t> lock_holder;  // byte -> slot
  std::string contents;

  for (int step = 0; step < 3000; ++step) {
    const std::size_t slot = static_cast<std::size_t>(pick(0, 3));
    std::optional<ModelHandle>& entry = slots[slot];
    const int operation = pick(0, 5);
    SCOPED_TRACE("step " + std::to_string(step) + " slot " + std::to_string(slot) + " op " + std::to_string(operation));
    if (!entry) {
      const Share share = pick(0, 3) == 0 ? Share::exclusive : Share::deny_none;
      const bool any_open = std::any_of(slots.begin(), slots.end(), [](const auto& s) { return s.has_value(); });
      // An open passes when no slot is filled, or when it asks for deny_none and no open slot is
      // exclusive. With one deny_none handle open, a request for exclusive is refused.
      const bool allowed =
          !any_open || (share == Share::deny_none && std::none_of(slots.begin(), slots.end(), [](const auto& s) {
                          return s && s->share == Share::exclusive;
                        }));
      FileHandle handle = kNoFile;
      const Access access = pick(0, 1) == 0 ? Access::read_only : Access::read_write;
      ASSERT_EQ(fs.open(path, access, share, handle), allowed ? kDosOk : kDosSharingViolation);
      if (allowed) entry = ModelHandle{handle, share};
      // The refused write leaves the file unchanged, so contents needs no update.
      if (allowed && access == Access::read_only) {
        ASSERT_EQ(fs.write_at(handle, 0, "x", 1).error, kDosAccessDenied);
      }
      continue;
    }
    const FileHandle h = entry->handle;
    // Eight bytes shared by four slots make clashes frequent. They lie far past the data, which
    // ends at 63 + 16 = 79 bytes at most.
    const std::uint32_t byte = static_cast<std::uint32_t>(pick(0, 7)) + 0x02000000u;
    switch (operation) {
      case 0: {  // close
        ASSERT_EQ(fs.close(h), kDosOk);
        for (auto it = lock_holder.begin(); it != lock_holder.end();) {
          it = it->second == slot ? lock_holder.erase(it) : std::next(it);
        }
        entry.reset();
        break;
      }
      case 1: {  // lock
        // A byte that the same slot already holds counts as taken too.
        const bool free = lock_holder.count(byte) == 0;
        ASSERT_EQ(fs.lock_byte(h, byte), free ? kDosOk : kDosLockViolation);
        if (free) lock_holder[byte] = slot;
        break;
      }
      case 2: {  // unlock
        const auto it = lock_holder.find(byte);
        const bool mine = it != lock_holder.end() && it->second == slot;
        ASSERT_EQ(fs.unlock_byte(h, byte), mine ? kDosOk : kDosLockViolation);
        if (mine) lock_holder.erase(it);
        break;
      }
      case 3: {  // write (refused on a read-only handle)
        const std::uint32_t position = static_cast<std::uint32_t>(pick(0, 63));
        std::string bytes(static_cast<std::size_t>(pick(0, 16)), ' ');
        for (char& c : bytes) c = static_cast<char>(pick(0, 255));
        const IoResult w = fs.write_at(h, position, bytes.data(), bytes.size());
        if (w.error == kDosAccessDenied) break;  // a read-only handle
        ASSERT_EQ(w.error, kDosOk);
        ASSERT_EQ(w.moved, bytes.size());
        // An empty write must not lengthen the file: without this exit, one at position 40 would
        // grow a 10-byte model to 40.
        if (bytes.empty()) break;
        // A write past the end fills the gap with zeros: 4 bytes at 20 in a 10-byte file give 24,
        // with 10 to 19 zero.
        if (contents.size() < position + bytes.size()) contents.resize(position + bytes.size(), '\0');
        contents.replace(position, bytes.size(), bytes);
        break;
      }
      default: {  // read
        const std::uint32_t position = static_cast<std::uint32_t>(pick(0, 80));
        const std::size_t length = static_cast<std::size_t>(pick(0, 24));
        std::string buffer(length, '?');
        const IoResult r = fs.read_at(h, position, buffer.data(), length);
        ASSERT_EQ(r.error, kDosOk);
        // The check on position keeps substr from throwing past the end. substr itself cuts the
        // length, so 24 bytes at 70 of 79 give 9.
        const std::string expected = position < contents.size() ? contents.substr(position, length) : std::string();
        ASSERT_EQ(buffer.substr(0, r.moved), expected);
        std::uint32_t size = 0;
        ASSERT_EQ(fs.file_size(h, size), kDosOk);
        ASSERT_EQ(size, contents.size());
        break;
      }
    }
  }
  for (auto& entry : slots) {
    if (entry) {
      EXPECT_EQ(fs.close(entry->handle), kDosOk);
    }
  }
}

}  // namespace
}  // namespace platform
