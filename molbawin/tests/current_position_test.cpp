// The current position of an index across changes. A reader takes its position and, after
// each batch of changes, steps on and back from it; every answer is compared with a std::set
// of the stored keys. The changes come from the reader itself (its file opened exclusively
// or shared), from a second instance of this process or from another process on the same
// shared file, and gather around the reader's current key: insertions that split its leaf,
// deletions of the current key and of runs of its neighbours that empty its leaf. A step
// that trusts its position while the leaf it was taken from changed returns a key the model
// does not.
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "molbawin.h"
#include "support/file_layer_support.h"
#include "support/varrec_support.h"
#include "testing/child_process.h"

namespace {

using parlino::testing::Channel;
using parlino::testing::ChildProcess;
using varrec_test::Instance;
using varrec_test::TempDir;

constexpr int kKeyLength = 16;
constexpr int kNodeSectors = 1;  // 128-byte nodes: a handful of keys a leaf
constexpr int kKeySpace = 1500;
constexpr int kFirstKeys = 400;
constexpr int kRounds = 1500;
constexpr std::int16_t kIndex = 0;
constexpr std::uint16_t kShared = MOLBA_SHARED | MOLBA_PERMANENT;
constexpr int kEnd = 0;

std::string key_of(int n) { return file_layer_test::numbered_key("p", n, 6, kKeyLength); }

std::uint32_t record_of(int n) { return static_cast<std::uint32_t>(n + 1); }

int add_key(int n) { return LOCADDKEY(kIndex, key_of(n).data(), record_of(n), MOLBA_ADD_HALVES); }
int delete_key(int n) { return LOCDELCHK(kIndex, key_of(n).data(), record_of(n)); }

// A change as the child receives it: 2n + 2 adds key n, 2n + 1 deletes it (0 ends).
int change_message(int n, bool add) { return add ? 2 * n + 2 : 2 * n + 1; }

void serve_changes(const std::string& file, Channel& channel) {
  Instance changer("POSCHILD", 8, 3, kNodeSectors);
  if (changer.init_result() != 0 || LOCOPNFIL(kIndex, file.c_str(), kShared) != 0) {
    channel.send(-1);
    return;
  }
  channel.send(0);
  for (int change = channel.receive(); change > kEnd; change = channel.receive()) {
    channel.send(change % 2 == 0 ? add_key(change / 2 - 1) : delete_key(change / 2));
  }
  LOCCLSFIL(kIndex, 0);
}

enum class Changer { itself_exclusive, itself_shared, other_instance, other_process };

struct PositionCase {
  Changer changer;
  int key_type;
  int reader_buffers;
};

class CurrentPositionTest : public ::testing::TestWithParam<std::tuple<Changer, int, int>> {};

TEST_P(CurrentPositionTest, StepsFromThePositionMatchTheModelAfterEveryKindOfChange) {
  const PositionCase c{std::get<0>(GetParam()), std::get<1>(GetParam()), std::get<2>(GetParam())};
  TempDir dir;
  const std::string file = dir.file("position.idx");
  std::set<int> stored;
  {
    Instance setup("POSSETUP", 8, 3, kNodeSectors);
    ASSERT_EQ(setup.init_result(), 0);
    ASSERT_EQ(LOCCREIDX(kIndex, file.c_str(), kKeyLength, static_cast<std::int16_t>(c.key_type), MOLBA_UNIQUE_KEYS,
                        0, 1024, 0),
              0);
    for (int n = 0; n < kFirstKeys; ++n) {
      ASSERT_EQ(add_key(n * kKeySpace / kFirstKeys), 0);
      stored.insert(n * kKeySpace / kFirstKeys);
    }
    ASSERT_EQ(LOCCLSFIL(kIndex, 0), 0);
  }
  std::optional<ChildProcess> child;
  if (c.changer == Changer::other_process) {
    child.emplace([&](Channel& channel) { serve_changes(file, channel); });
    ASSERT_EQ(child->channel().receive(), 0);
  }
  std::optional<Instance> other;
  if (c.changer == Changer::other_instance) {
    other.emplace("POSOTHER", 8, 3, kNodeSectors);
    ASSERT_EQ(other->init_result(), 0);
    ASSERT_EQ(LOCOPNFIL(kIndex, file.c_str(), kShared), 0);
  }
  Instance reader("POSREADER", c.reader_buffers, 3, kNodeSectors);
  ASSERT_EQ(reader.init_result(), 0);
  ASSERT_EQ(LOCOPNFIL(kIndex, file.c_str(), c.changer == Changer::itself_exclusive ? MOLBA_EXCLUSIVE : kShared), 0);

  const auto change = [&](int n, bool add) {
    if (child) {
      child->channel().send(change_message(n, add));
      return child->channel().receive();
    }
    if (other) other->make_current();
    const int result = add ? add_key(n) : delete_key(n);
    reader.make_current();
    return result;
  };

  std::mt19937 random(static_cast<unsigned>(static_cast<int>(c.changer) * 101 + c.key_type * 7 + c.reader_buffers));
  std::array<char, kKeyLength> found{};
  std::optional<int> position;
  const auto expect_found = [&](std::uint32_t result, std::set<int>::const_iterator at, const std::string& what) {
    ASSERT_EQ(ERRMOLBA(), 0) << what;
    if (at == stored.end()) {
      ASSERT_EQ(result, 0u) << what;
      return;
    }
    ASSERT_EQ(result, record_of(*at)) << what;
    ASSERT_EQ(std::string(found.data(), found.size()), key_of(*at)) << what;
    position = *at;
  };
  for (int round = 0; round < kRounds; ++round) {
    const std::string what = "round " + std::to_string(round);
    if (!position || random() % 8 == 0) {
      const int target = static_cast<int>(random() % kKeySpace);
      if (stored.count(target) != 0 && random() % 2 == 0) {
        ASSERT_EQ(LOCEQLKEY(kIndex, key_of(target).data()), record_of(target)) << what << " LOCEQLKEY";
        position = target;
      } else {
        ASSERT_NO_FATAL_FAILURE(expect_found(LOCGTEKEY(kIndex, key_of(target).data(), found.data()),
                                             stored.lower_bound(target), what + " LOCGTEKEY"));
      }
      if (!position) continue;
    }
    // Changes around the current key: neighbours added, the key itself or a run deleted.
    const int here = *position;
    switch (random() % 4) {
      case 0:
        for (int n = 1; n <= 4; ++n) {
          const int key = here + n * static_cast<int>(random() % 2 == 0 ? 1 : -1);
          if (key < 0 || key >= kKeySpace || stored.count(key) != 0) continue;
          ASSERT_EQ(change(key, true), 0) << what;
          stored.insert(key);
        }
        break;
      case 1:
        if (stored.count(here) != 0) {
          ASSERT_EQ(change(here, false), 0) << what;
          stored.erase(here);
        }
        break;
      case 2:
        for (auto at = stored.lower_bound(here - 8); at != stored.end() && *at <= here + 8;) {
          const int key = *at++;
          ASSERT_EQ(change(key, false), 0) << what;
          stored.erase(key);
        }
        break;
      default:
        break;  // nothing changed: the position stands as it was
    }
    const bool forward = random() % 2 == 0;
    for (int step = 0; step < 1 + static_cast<int>(random() % 5); ++step) {
      if (forward) {
        ASSERT_NO_FATAL_FAILURE(
            expect_found(LOCNXTKEY(kIndex, found.data()), stored.upper_bound(*position), what + " LOCNXTKEY"));
      } else {
        const auto at = stored.lower_bound(*position);
        ASSERT_NO_FATAL_FAILURE(expect_found(LOCPRVKEY(kIndex, found.data()),
                                             at == stored.begin() ? stored.end() : std::prev(at), what + " LOCPRVKEY"));
      }
    }
    // Too few keys left: fill the emptied stretch again.
    if (stored.size() < kFirstKeys / 2) {
      for (int n = 0; n < kKeySpace; n += 3) {
        if (stored.count(n) != 0) continue;
        ASSERT_EQ(change(n, true), 0) << what;
        stored.insert(n);
      }
    }
  }
  EXPECT_EQ(LOCIDXENT(kIndex), stored.size());
  char report[4096];
  EXPECT_EQ(LOCCHKFIL(kIndex, report, sizeof report), 0) << report;
  EXPECT_EQ(LOCCLSFIL(kIndex, 0), 0);
  if (child) {
    child->channel().send(kEnd);
    EXPECT_EQ(child->wait(), 0);
  }
  if (other) {
    other->make_current();
    EXPECT_EQ(LOCCLSFIL(kIndex, 0), 0);
  }
}

std::string changer_name(Changer changer) {
  switch (changer) {
    case Changer::itself_exclusive:
      return "ItselfExclusive";
    case Changer::itself_shared:
      return "ItselfShared";
    case Changer::other_instance:
      return "OtherInstance";
    default:
      return "OtherProcess";
  }
}

INSTANTIATE_TEST_SUITE_P(
    ChangersKeyTypesAndCaches, CurrentPositionTest,
    ::testing::Combine(::testing::Values(Changer::itself_exclusive, Changer::itself_shared, Changer::other_instance,
                                         Changer::other_process),
                       ::testing::Values(MOLBA_KEY_PLAIN, MOLBA_KEY_TRAIL_COMPRESSION), ::testing::Values(4, 300)),
    [](const ::testing::TestParamInfo<std::tuple<Changer, int, int>>& param_info) {
      return changer_name(std::get<0>(param_info.param)) +
             (std::get<1>(param_info.param) == MOLBA_KEY_PLAIN ? "Plain" : "TrailCompressed") +
             std::to_string(std::get<2>(param_info.param)) + "Buffers";
    });

}  // namespace
