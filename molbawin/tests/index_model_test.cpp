// Indexes against a model: thousands of random insertions, deletions, searches and steps
// through the C ABI, every answer compared with a std::set of the stored keys, for every
// key type, unique and duplicate indexes and node sizes from 128 to 1536 bytes, with the
// index closed and reopened (exclusive and shared in turn) between phases and checked by
// LOCCHKFIL after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "molbawin.h"
#include "support/varrec_support.h"

namespace {

struct ModelCase {
  int node_sectors;
  int key_length;
  int key_type;
  bool duplicates;
};

std::string describe(const ModelCase& c) {
  return "node " + std::to_string(c.node_sectors * 128) + " key " + std::to_string(c.key_length) + " type " +
         std::to_string(c.key_type) + (c.duplicates ? " dup" : " unique");
}

// The model: stored keys as the index holds them (with duplicates: value and record
// position suffix), and the record position of each.
class IndexModel {
 public:
  IndexModel(const ModelCase& c, std::uint32_t seed) : case_(c), rng_(seed) {}

  const ModelCase& kind() const { return case_; }
  std::size_t width() const { return case_.duplicates ? case_.key_length - 4 : case_.key_length; }

  // Keys from few letters with shared prefixes and runs of pad bytes; bytes below and above
  // the pad byte occur too.
  std::string random_key() {
    static const char letters[] = {'a', 'b', 'c', ' ', '\x01', '\xfe'};
    std::string key(width(), ' ');
    const std::size_t used = rng_() % (width() + 1);
    for (std::size_t i = 0; i < used; ++i) {
      // Drawn one after the other, so that every compiler makes the same keys.
      const std::size_t alphabet = rng_() % 4 == 0 ? 6 : 3;
      key[i] = letters[rng_() % alphabet];
    }
    if (case_.duplicates) key += std::string(4, '\0');
    return key;
  }

  std::string stored(std::string key, std::uint32_t recbyt) const {
    if (case_.duplicates) {
      for (int i = 0; i < 4; ++i) key[key.size() - 4 + i] = static_cast<char>(recbyt >> (24 - 8 * i));
    }
    return key;
  }

  std::uint32_t recbyt_of(const std::string& stored_key) const { return records_.at(stored_key); }

  std::set<std::string> keys;
  std::map<std::string, std::uint32_t> records_;
  std::optional<std::string> current;
  bool ever_filled = false;  // the index has a root

 private:
  ModelCase case_;

 public:
  std::mt19937 rng_;
};

class IndexModelTest : public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override {
    const ModelCase c = GetParam();
    instance_.emplace("IDXMODEL", 24, 4, c.node_sectors);
    ASSERT_EQ(instance_->init_result(), 0);
    path_ = dir_.file("model.idx");
    ASSERT_EQ(LOCCREIDX(0, path_.c_str(), static_cast<int16_t>(c.key_length), static_cast<int16_t>(c.key_type),
                        c.duplicates ? 1 : 0, 0, 1024, 0),
              0);
  }

  void TearDown() override {
    LOCCLSFIL(0, 0);
    instance_.reset();
  }

  // Odd phases run shared: headers and nodes read fresh, locks taken, nodes not cached.
  void reopen(int phase) {
    ASSERT_EQ(LOCCLSFIL(0, 0), 0);
    ASSERT_EQ(LOCOPNFIL(0, path_.c_str(), phase % 2 == 0 ? 1 : 0), 0);
  }

  void expect_sound() {
    char report[4096];
    EXPECT_EQ(LOCCHKFIL(0, report, sizeof report), 0) << report;
  }

  varrec_test::TempDir dir_;
  std::optional<varrec_test::Instance> instance_;
  std::string path_;
};

std::string found_string(const std::uint8_t* found, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(found), length);
}

// Runs one random operation on index 0 and the model, and checks the answer.
void random_operation(IndexModel& m) {
  const std::size_t length = m.kind().key_length;
  std::uint8_t found[256];
  std::memset(found, 0, sizeof found);
  const int op = static_cast<int>(m.rng_() % 100);
  const auto in = [&](const std::string& s) { return reinterpret_cast<const void*>(s.data()); };

  if (op < 40) {  // insertion
    const std::string key = m.random_key();
    const auto recbyt = static_cast<std::uint32_t>(1 + m.rng_() % (m.kind().duplicates ? 5 : 100000));
    const std::string stored = m.stored(key, recbyt);
    const bool present = m.keys.count(stored) != 0;
    const int rule = static_cast<int>(m.rng_() % 3);
    ASSERT_EQ(LOCADDKEY(0, in(key), recbyt, static_cast<int16_t>(rule)), present ? 2 : 0);
    if (!present) {
      m.ever_filled = true;
      m.keys.insert(stored);
      m.records_[stored] = recbyt;
    }
  } else if (op < 55) {  // deletion of a present key, an absent key, or with another position
    if (m.keys.empty()) return;
    auto it = m.keys.begin();
    std::advance(it, static_cast<long>(m.rng_() % m.keys.size()));
    const std::string victim = *it;
    const std::uint32_t recbyt = m.recbyt_of(victim);
    if (!m.kind().duplicates && m.rng_() % 5 == 0) {
      ASSERT_EQ(LOCDELCHK(0, in(victim), recbyt + 1), 3);
      return;
    }
    ASSERT_EQ(LOCDELCHK(0, in(victim), recbyt), 0);
    ASSERT_EQ(LOCDELCHK(0, in(victim), recbyt), 4);
    m.keys.erase(victim);
    m.records_.erase(victim);
  } else if (op < 62) {  // exact search
    std::string target = m.random_key();
    if (!m.keys.empty() && m.rng_() % 2 == 0) target = *std::next(m.keys.begin(), m.rng_() % m.keys.size());
    const bool present = m.keys.count(target) != 0;
    ASSERT_EQ(LOCEQLKEY(0, in(target)), present ? m.recbyt_of(target) : 0u);
    ASSERT_EQ(ERRMOLBA(), 0);
    if (present) m.current = target;
    // A miss still places the position; the current key then is what it was, all zero
    // bytes in a freshly opened index.
    if (!present && !m.current && m.ever_filled) m.current = std::string(length, '\0');
  } else if (op < 74) {  // range searches
    const std::string target = m.random_key();
    const int which = static_cast<int>(m.rng_() % 4);
    std::optional<std::string> expected;
    std::uint32_t got = 0;
    auto lower = m.keys.lower_bound(target);
    auto upper = m.keys.upper_bound(target);
    switch (which) {
      case 0:
        got = LOCGTEKEY(0, in(target), found);
        if (lower != m.keys.end()) expected = *lower;
        break;
      case 1:
        got = LOCGTKEY(0, in(target), found);
        if (upper != m.keys.end()) expected = *upper;
        break;
      case 2:
        got = LOCLTEKEY(0, in(target), found);
        if (upper != m.keys.begin()) expected = *std::prev(upper);
        break;
      default:
        got = LOCLTKEY(0, in(target), found);
        if (lower != m.keys.begin()) expected = *std::prev(lower);
        break;
    }
    ASSERT_EQ(ERRMOLBA(), 0);
    ASSERT_EQ(got, expected ? m.recbyt_of(*expected) : 0u) << "search " << which;
    if (expected) {
      ASSERT_EQ(found_string(found, length), *expected);
      m.current = expected;
    }
  } else if (op < 78) {  // the ends
    const bool first = m.rng_() % 2 == 0;
    const std::uint32_t got = first ? LOCFRSKEY(0, found) : LOCLSTKEY(0, found);
    if (m.keys.empty()) {
      ASSERT_EQ(got, 0u);
      m.current.reset();
      return;
    }
    const std::string expected = first ? *m.keys.begin() : *m.keys.rbegin();
    ASSERT_EQ(got, m.recbyt_of(expected));
    ASSERT_EQ(found_string(found, length), expected);
    m.current = expected;
  } else if (op < 96) {  // steps, several in a row
    const bool forward = m.rng_() % 2 == 0;
    for (int step = 0; step < 1 + static_cast<int>(m.rng_() % 6); ++step) {
      const std::uint32_t got = forward ? LOCNXTKEY(0, found) : LOCPRVKEY(0, found);
      ASSERT_EQ(ERRMOLBA(), 0);
      std::optional<std::string> expected;
      if (m.current) {
        if (forward) {
          auto it = m.keys.upper_bound(*m.current);
          if (it != m.keys.end()) expected = *it;
        } else {
          auto it = m.keys.lower_bound(*m.current);
          if (it != m.keys.begin()) expected = *std::prev(it);
        }
      }
      ASSERT_EQ(got, expected ? m.recbyt_of(*expected) : 0u) << (forward ? "next" : "previous");
      if (expected) {
        ASSERT_EQ(found_string(found, length), *expected);
        m.current = expected;
      }
    }
  } else {  // estimates
    ASSERT_EQ(LOCIDXENT(0), m.keys.size());
    const int16_t percent = m.rng_() % 2 == 0 ? 0 : 100;
    const std::uint32_t got = LOCFRCKEY(0, found, percent);
    ASSERT_EQ(ERRMOLBA(), 0);
    if (m.keys.empty()) {
      ASSERT_EQ(got, 0u);
    } else if (got != 0) {
      ASSERT_EQ(m.keys.count(found_string(found, length)), 1u);
    } else {
      // 100 percent ends in the last leaf, which deletions may have emptied; 0 percent
      // moves right to the first key.
      ASSERT_EQ(percent, 100);
    }
    const std::string a = m.random_key();
    const std::string b = m.random_key();
    ASSERT_LE(LOCESTKEY(0, in(a), in(b)), m.keys.size());
  }
}

TEST_P(IndexModelTest, EveryAnswerMatchesTheModel) {
  const ModelCase c = GetParam();
  IndexModel model(c,
                   static_cast<std::uint32_t>(c.node_sectors * 1000 + c.key_length * 10 + c.key_type + c.duplicates));
  for (int phase = 0; phase < 4; ++phase) {
    for (int i = 0; i < 1200; ++i) {
      ASSERT_NO_FATAL_FAILURE(random_operation(model)) << describe(c) << " phase " << phase << " op " << i;
    }
    expect_sound();
    ASSERT_NO_FATAL_FAILURE(reopen(phase));
    model.current.reset();
    ASSERT_EQ(LOCIDXENT(0), model.keys.size());
  }
  // Empty the index completely: every leaf stays, every search still answers.
  while (!model.keys.empty()) {
    const std::string victim = *model.keys.begin();
    ASSERT_EQ(LOCDELCHK(0, victim.data(), model.recbyt_of(victim)), 0);
    model.keys.erase(victim);
  }
  std::uint8_t found[256];
  EXPECT_EQ(LOCFRSKEY(0, found), 0u);
  EXPECT_EQ(LOCLSTKEY(0, found), 0u);
  EXPECT_EQ(LOCIDXENT(0), 0u);
  expect_sound();
}

INSTANTIATE_TEST_SUITE_P(KeyTypesAndNodeSizes, IndexModelTest,
                         ::testing::Values(ModelCase{1, 8, 0, false}, ModelCase{1, 12, 12, true},
                                           ModelCase{1, 10, 4, false}, ModelCase{2, 16, 12, false},
                                           ModelCase{4, 24, 4, true}, ModelCase{4, 24, 8, true},
                                           ModelCase{12, 40, 12, false}, ModelCase{12, 16, 0, true},
                                           ModelCase{12, 128, 8, false}),
                         [](const ::testing::TestParamInfo<ModelCase>& test) {
                           const ModelCase& c = test.param;
                           return "node" + std::to_string(c.node_sectors * 128) + "_key" +
                                  std::to_string(c.key_length) + "_type" + std::to_string(c.key_type) +
                                  (c.duplicates ? "_dup" : "_unique");
                         });

}  // namespace
