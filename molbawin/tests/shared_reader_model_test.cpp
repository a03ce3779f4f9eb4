// A reader of a shared index against a model while another program (a second instance with
// its own handle and locks) adds and deletes keys between the reader's calls: every search,
// every step from the position the reader's last call left and every end is compared with a
// std::set of the keys stored. The reader's cache is small (nodes evicted all the time),
// fits a few levels, or holds every node, so calls meet cached nodes of an older generation,
// nodes read afresh, and steps that continue on the leaf the call before ended on.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "molbawin.h"
#include "support/varrec_support.h"

namespace {

using varrec_test::Instance;
using varrec_test::TempDir;

constexpr int kKeyLength = 16;
constexpr int kNodeSectors = 2;  // 256-byte nodes: the writer splits and merges often
constexpr int kKeySpace = 3000;
constexpr int kRounds = 6000;
constexpr std::int16_t kIndex = 0;

std::string key_of(int n) {
  char text[kKeyLength + 1];
  std::snprintf(text, sizeof text, "k%06d", n);
  std::string key = text;
  key.resize(kKeyLength, ' ');
  return key;
}

std::uint32_t record_of(int n) { return static_cast<std::uint32_t>(n + 1); }

struct ReaderCase {
  int node_buffers;
  int key_type;
};

class SharedReaderModelTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(SharedReaderModelTest, EveryAnswerMatchesTheModelWhileAnotherProgramChangesTheIndex) {
  const ReaderCase c = GetParam();
  TempDir dir;
  const std::string file = dir.file("model.idx");
  Instance writer("MWRITER", 8, 3, kNodeSectors);
  ASSERT_EQ(writer.init_result(), 0);
  ASSERT_EQ(
      LOCCREIDX(kIndex, file.c_str(), kKeyLength, static_cast<std::int16_t>(c.key_type), MOLBA_UNIQUE_KEYS, 0, 1024, 0),
      0);
  ASSERT_EQ(LOCCLSFIL(kIndex, 0), 0);
  ASSERT_EQ(LOCOPNFIL(kIndex, file.c_str(), MOLBA_SHARED | MOLBA_PERMANENT), 0);
  Instance reader("MREADER", c.node_buffers, 3, kNodeSectors);
  ASSERT_EQ(reader.init_result(), 0);
  ASSERT_EQ(LOCOPNFIL(kIndex, file.c_str(), MOLBA_SHARED | MOLBA_PERMANENT), 0);

  std::mt19937 random(static_cast<unsigned>(c.node_buffers * 31 + c.key_type));
  std::set<int> stored;
  std::optional<int> position;  // the reader's current key, when the model knows it
  std::array<char, kKeyLength> found{};
  const auto expect_found = [&](std::uint32_t result, std::set<int>::const_iterator at, const std::string& what) {
    if (at == stored.end()) {
      EXPECT_EQ(result, 0u) << what;
      return;
    }
    EXPECT_EQ(result, record_of(*at)) << what;
    EXPECT_EQ(std::string(found.data(), found.size()), key_of(*at)) << what;
    position = *at;
  };
  for (int round = 0; round < kRounds; ++round) {
    writer.make_current();
    for (int change = static_cast<int>(random() % 4); change > 0; --change) {
      const int n = static_cast<int>(random() % kKeySpace);
      if (stored.count(n) != 0 && random() % 3 == 0) {
        ASSERT_EQ(LOCDELCHK(kIndex, key_of(n).data(), record_of(n)), 0);
        stored.erase(n);
      } else if (stored.count(n) == 0) {
        ASSERT_EQ(LOCADDKEY(kIndex, key_of(n).data(), record_of(n), MOLBA_ADD_HALVES), 0);
        stored.insert(n);
      }
    }
    reader.make_current();
    const int target = static_cast<int>(random() % kKeySpace);
    const std::string what = "round " + std::to_string(round);
    switch (position ? random() % 6 : random() % 3) {
      case 0:
        expect_found(LOCGTEKEY(kIndex, key_of(target).data(), found.data()), stored.lower_bound(target),
                     what + " LOCGTEKEY " + key_of(target));
        break;
      case 1: {
        const std::uint32_t result = LOCEQLKEY(kIndex, key_of(target).data());
        EXPECT_EQ(result, stored.count(target) != 0 ? record_of(target) : 0u) << what << " LOCEQLKEY";
        // A key not found leaves a place but no current key to step from.
        if (result != 0) {
          position = target;
        } else {
          position.reset();
        }
        break;
      }
      case 2:
        // Without keys the position is emptied: a step finds nothing until a search.
        if (stored.empty()) {
          EXPECT_EQ(random() % 2 == 0 ? LOCFRSKEY(kIndex, found.data()) : LOCLSTKEY(kIndex, found.data()), 0u);
          position.reset();
        } else if (random() % 2 == 0) {
          expect_found(LOCFRSKEY(kIndex, found.data()), stored.begin(), what + " LOCFRSKEY");
        } else {
          expect_found(LOCLSTKEY(kIndex, found.data()), stored.empty() ? stored.end() : std::prev(stored.end()),
                       what + " LOCLSTKEY");
        }
        break;
      case 3:
      case 4:
        // At the last key the position stays where it is.
        expect_found(LOCNXTKEY(kIndex, found.data()), stored.upper_bound(*position), what + " LOCNXTKEY");
        break;
      default: {
        const auto at = stored.lower_bound(*position);
        expect_found(LOCPRVKEY(kIndex, found.data()), at == stored.begin() ? stored.end() : std::prev(at),
                     what + " LOCPRVKEY");
        break;
      }
    }
    ASSERT_EQ(ERRMOLBA(), 0) << what;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(LOCIDXENT(kIndex), stored.size());
  EXPECT_EQ(LOCCLSFIL(kIndex, 0), 0);
  writer.make_current();
  EXPECT_EQ(LOCCLSFIL(kIndex, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(CacheSizesAndKeyTypes, SharedReaderModelTest,
                         ::testing::Values(ReaderCase{3, MOLBA_KEY_PLAIN}, ReaderCase{12, MOLBA_KEY_PLAIN},
                                           ReaderCase{200, MOLBA_KEY_PLAIN}, ReaderCase{3, MOLBA_KEY_TRAIL_COMPRESSION},
                                           ReaderCase{12, MOLBA_KEY_TRAIL_COMPRESSION},
                                           ReaderCase{200, MOLBA_KEY_TRAIL_COMPRESSION}),
                         [](const ::testing::TestParamInfo<ReaderCase>& param_info) {
                           return std::to_string(param_info.param.node_buffers) + "Buffers" +
                                  (param_info.param.key_type == MOLBA_KEY_PLAIN ? "Plain" : "TrailCompressed");
                         });

}  // namespace
