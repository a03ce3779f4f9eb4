// Random opens, closes and transfers over more files than may hold handles at once, against
// a model of which file each slot holds and what each file contains.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>

#include "file_io.h"
#include "molbawin.h"
#include "support/file_layer_support.h"

namespace file_layer_test {
namespace {

// With five slots in use and a limit of two handles, opening a file can take the handle from one
// opened earlier, and a later transfer on that slot has to work all the same.
constexpr int kFiles = 6;
constexpr int kSlots = 5;
// End of the one record tested: 30 bytes at offset 150 - 30 = 120, so its last byte is at 149.
constexpr std::uint32_t kRecord = 150;

using VirtualCloseTest = FileLayerTest;

TEST_F(VirtualCloseTest, FilesStayUsableWhateverHoldsAHandle) {
  instance().virtual_limit = 2;
  std::string names[kFiles];
  std::map<int, std::uint8_t> content;  // file -> the byte its record holds
  for (int f = 0; f < kFiles; ++f) {
    names[f] = path("file" + std::to_string(f) + ".dat");
    ASSERT_EQ(LOCCREDAT(0, names[f].c_str(), 30, 0, 0x0800), 0);
    std::uint8_t record[30] = {};
    ASSERT_EQ(molbawin::write_at(&slot(0), kRecord - 30, record, 30), 0);
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
    content[f] = 0;
  }
  // Two slots may hold the same file. Content is therefore kept per file, and a write through one
  // slot must be read back through the other.
  std::optional<int> held[kSlots];  // slot -> file
  std::mt19937 random(13);
  for (int step = 0; step < 1500; ++step) {
    const int s = static_cast<int>(random() % kSlots);
    const auto number = static_cast<std::int16_t>(s);
    switch (random() % 4) {
      case 0: {
        const int f = static_cast<int>(random() % kFiles);
        // An occupied slot refuses with 46 and keeps its file, so the model changes only when the
        // slot was free.
        ASSERT_EQ(LOCOPNFIL(number, names[f].c_str(), 1), held[s] ? 46 : 0) << step;
        if (!held[s]) held[s] = f;
        break;
      }
      case 1:
        ASSERT_EQ(LOCCLSFIL(number, 0), held[s] ? 0 : 26) << step;
        held[s].reset();
        break;
      case 2:
        if (held[s]) {
          // Keeps the low eight bits of the step: step 300 writes 44.
          const auto value = static_cast<std::uint8_t>(step);
          std::uint8_t record[30];
          std::fill(record, record + 30, value);
          ASSERT_EQ(molbawin::write_at(&slot(s), kRecord - 30, record, 30), 0) << step;
          content[*held[s]] = value;
        }
        break;
      default:
        if (held[s]) {
          // Zeroed first, so bytes left over from an earlier step cannot pass for data read now.
          std::uint8_t record[30] = {};
          ASSERT_EQ(molbawin::read_at(&slot(s), kRecord - 30, record, 30), 0) << step;
          ASSERT_EQ(record[29], content[*held[s]]) << step;
        }
        break;
    }
    int with_handle = 0;
    for (int i = 0; i < kSlots; ++i) {
      const char status = slot(i).status;
      // Both 'y' and 'v' count as open to the caller; they differ only in whether the slot has a
      // handle.
      ASSERT_EQ(status != 'n', held[i].has_value()) << step;
      if (status == 'y') {
        ASSERT_NE(slot(i).handle, -1);
        ++with_handle;
      }
      if (status == 'v') {
        ASSERT_EQ(slot(i).handle, -1);
      }
    }
    ASSERT_EQ(instance().virtual_open, with_handle) << step;
    // Slot 0 with a handle raises the bound by one, here from 2 to 3.
    ASSERT_LE(with_handle, instance().virtual_limit + (slot(0).status == 'y' ? 1 : 0)) << step;
  }
  for (int i = 0; i < kSlots; ++i) {
    if (held[i]) {
      EXPECT_EQ(LOCCLSFIL(static_cast<std::int16_t>(i), 0), 0);
    }
  }
  EXPECT_EQ(instance().virtual_open, 0);
}

}  // namespace
}  // namespace file_layer_test
