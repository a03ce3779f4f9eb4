// Insertions in ascending order go straight to the end of the leaf the previous insertion
// appended to. An index that gets a run of calls on its own, where that shortcut applies,
// must end byte for byte as one whose calls alternate with a twin index, where every
// insertion displaces the other's leaf and descends from the root; every call must answer
// alike. The runs mix ascending keys under each split rule with keys that exist,
// replacements, insertions below the last key, deletions (of the last key too), searches
// and reopening, for every key type, unique and duplicate keys and small and large nodes.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "instance.h"
#include "molbawin.h"
#include "support/file_layer_support.h"

namespace {

struct AppendCase {
  int node_sectors;
  int key_length;
  int key_type;
  bool duplicates;
};

constexpr int kOperations = 3000;
constexpr std::uint16_t kReplace = 0x40;

enum class Kind { ascending, below, again, replace, delete_last, delete_any, search, reopen };

struct Operation {
  Kind kind = Kind::ascending;
  std::string key;
  std::uint32_t recbyt = 0;
  std::int16_t mode = 0;
};

// The same run for every index: ascending numbered keys, some running on after the number,
// some extending the last key past a pad byte.
std::vector<Operation> make_run(const AppendCase& c, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const std::size_t width = static_cast<std::size_t>(c.duplicates ? c.key_length - 4 : c.key_length);
  const auto key_of = [&](int n, const std::string& tail) {
    std::string key = file_layer_test::numbered_key("k", n, 6, 7) + tail;
    key.resize(width, ' ');
    return c.duplicates ? key + std::string(4, '\0') : key;
  };
  std::string tail;
  std::vector<Operation> run;
  std::vector<Operation> inserted;
  int last = 0;
  std::uint32_t record = 0;
  for (int i = 0; i < kOperations; ++i) {
    const auto pick = static_cast<unsigned>(rng() % 100);
    Operation op;
    if (pick < 72) {
      if (rng() % 5 == 0 && 7 + tail.size() + 3 <= width) {
        tail += std::string(1 + rng() % 2, ' ');
        tail += static_cast<char>('a' + rng() % 3);
      } else {
        last += 1 + static_cast<int>(rng() % 3);
        tail = std::string(rng() % 4 == 0 ? rng() % (width - 6) : 0, 'b');
      }
      op = {Kind::ascending, key_of(last, tail), ++record, static_cast<std::int16_t>(rng() % 3)};
    } else if (pick < 78) {
      op = {Kind::below, key_of(static_cast<int>(rng() % (last + 1)), ""), ++record, 0};
    } else if (pick < 82 && !inserted.empty()) {
      op = {Kind::again, inserted.back().key, inserted.back().recbyt, 1};
    } else if (pick < 85 && !inserted.empty()) {
      op = {Kind::replace, inserted.back().key, ++record, static_cast<std::int16_t>(kReplace | 1)};
    } else if (pick < 89 && !inserted.empty()) {
      op = {Kind::delete_last, inserted.back().key, inserted.back().recbyt, 0};
    } else if (pick < 93 && !inserted.empty()) {
      const Operation& any = inserted[rng() % inserted.size()];
      op = {Kind::delete_any, any.key, any.recbyt, 0};
    } else if (pick < 98) {
      op = {Kind::search, key_of(static_cast<int>(rng() % (last + 2)), ""), 0, 0};
    } else {
      op = {Kind::reopen, "", 0, 0};
    }
    if (op.kind == Kind::ascending || op.kind == Kind::below) inserted.push_back(op);
    run.push_back(op);
  }
  return run;
}

class AscendingAppendTest : public ::testing::TestWithParam<AppendCase> {
 protected:
  void SetUp() override {
    instance_.emplace("APPEND", 12, 3, GetParam().node_sectors);
    ASSERT_EQ(instance_->init_result(), 0);
  }
  void TearDown() override {
    for (std::int16_t file = 0; file < 3; ++file) LOCCLSFIL(file, 0);
  }

  std::string path(int file) const { return dir_.file("index" + std::to_string(file) + ".idx"); }

  void create(std::int16_t file) {
    const AppendCase& c = GetParam();
    ASSERT_EQ(LOCCREIDX(file, path(file).c_str(), static_cast<std::int16_t>(c.key_length),
                        static_cast<std::int16_t>(c.key_type), c.duplicates ? 1 : 0, 0, 1024, 0),
              0);
  }

  // The call's answer: an error code, or for a search the record position found.
  std::int64_t apply(std::int16_t file, const Operation& op) {
    const void* key = op.key.data();
    switch (op.kind) {
      case Kind::delete_last:
      case Kind::delete_any:
        return LOCDELCHK(file, key, op.recbyt);
      case Kind::search:
        return LOCEQLKEY(file, key);
      case Kind::reopen:
        if (const int closed = LOCCLSFIL(file, 0); closed != 0) return closed;
        return LOCOPNFIL(file, path(file).c_str(), 0);
      default:
        return LOCADDKEY(file, key, op.recbyt, op.mode);
    }
  }

  varrec_test::TempDir dir_;
  std::optional<varrec_test::Instance> instance_;
};

TEST_P(AscendingAppendTest, AnIndexOnItsOwnEndsAsOneThatAlwaysDescends) {
  const AppendCase& c = GetParam();
  const std::vector<Operation> run = make_run(c, static_cast<std::uint32_t>(c.node_sectors * 100 + c.key_type));
  for (std::int16_t file = 0; file < 3; ++file) ASSERT_NO_FATAL_FAILURE(create(file));

  molbawin::IsamInstance& instance = molbawin::current();
  const std::uint32_t before_alone = instance.node_requests;
  std::vector<std::int64_t> alone;
  for (const Operation& op : run) alone.push_back(apply(0, op));
  const std::uint32_t requests_alone = instance.node_requests - before_alone;

  const std::uint32_t before_twins = instance.node_requests;
  for (std::size_t i = 0; i < run.size(); ++i) {
    for (std::int16_t twin = 1; twin <= 2; ++twin) {
      ASSERT_EQ(apply(twin, run[i]), alone[i]) << "operation " << i << " on index " << twin;
    }
  }
  const std::uint32_t requests_per_twin = (instance.node_requests - before_twins) / 2;
  // The shortcut must have been taken: most insertions read no node at all.
  EXPECT_LT(requests_alone, requests_per_twin * 3 / 4);

  EXPECT_EQ(LOCIDXENT(0), LOCIDXENT(1));
  for (std::int16_t file = 0; file < 3; ++file) ASSERT_EQ(LOCCLSFIL(file, 0), 0);
  const std::vector<std::uint8_t> own = varrec_test::read_file(path(0));
  EXPECT_EQ(own, varrec_test::read_file(path(1)));
  EXPECT_EQ(own, varrec_test::read_file(path(2)));
}

INSTANTIATE_TEST_SUITE_P(KeyTypesAndNodeSizes, AscendingAppendTest,
                         ::testing::Values(AppendCase{1, 12, 0, false}, AppendCase{1, 12, 12, true},
                                           AppendCase{2, 16, 4, false}, AppendCase{2, 16, 8, true},
                                           AppendCase{12, 64, 8, false}, AppendCase{12, 64, 12, false},
                                           AppendCase{12, 64, 0, true}, AppendCase{12, 64, 4, true}),
                         [](const ::testing::TestParamInfo<AppendCase>& test) {
                           const AppendCase& c = test.param;
                           return "node" + std::to_string(c.node_sectors * 128) + "_key" +
                                  std::to_string(c.key_length) + "_type" + std::to_string(c.key_type) +
                                  (c.duplicates ? "_dup" : "_unique");
                         });

}  // namespace
