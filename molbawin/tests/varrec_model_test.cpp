// Randomised operations on a variable-length record file against a model of its blocks:
// which block LOCNEWVREC must hand out (the smallest listed free block that is large
// enough, nearest the start among equals, else new room at the end), how LOCWRTVREC splits
// and LOCRETVREC merges, and what every live record holds. Between phases the file is
// closed and opened again (exclusive and shared in turn) and must pass LOCCHKFIL.
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "molbawin.h"
#include "support/varrec_support.h"

namespace {

using varrec_test::block_at;
using varrec_test::get32;
using varrec_test::Instance;
using varrec_test::read_file;
using varrec_test::TempDir;

constexpr std::int16_t kLocks = 0;
constexpr std::int16_t kData = 2;
constexpr std::uint32_t kMinimumRecord = 30;
constexpr int kPhases = 6;
constexpr int kOperationsPerPhase = 250;

// The record blocks of the file (index nodes and the anchor are not modelled: they are
// never merged, split or handed out).
class BlockModel {
 public:
  // total includes the 10-byte header, so a block has room for total - 10 bytes. content is empty
  // while the block is free and after claim or add_new, until write fills it.
  struct Block {
    std::uint32_t total = 0;
    bool free = false;
    std::string content;
  };

  // Where LOCNEWVREC must find room for `needed` bytes; 0 = at the end of the file.
  std::uint32_t reusable(std::uint32_t needed) const {
    // Position 0 is the file header, so 0 can mean no block. The map runs from low to high
    // positions and the comparison is strict, so of two free 70-byte blocks at 600 and 900 the one
    // at 600 stays best.
    std::uint32_t best = 0;
    for (const auto& [at, block] : blocks_)
      if (block.free && block.total >= needed && (best == 0 || block.total < blocks_.at(best).total)) best = at;
    return best;
  }
  void claim(std::uint32_t at) { blocks_.at(at).free = false; }
  void add_new(std::uint32_t at, std::uint32_t total) { blocks_[at] = Block{total, false, {}}; }

  void write(std::uint32_t at, const std::string& content) {
    Block& block = blocks_.at(at);
    const auto length = static_cast<std::uint32_t>(content.size());
    // The content must fit in total - 10, or this unsigned subtraction wraps. 30 bytes in a block
    // of 200 leave 200 - 30 - 10 = 160, so the block shrinks to 40 and 160 go back; in a block of
    // 104 the rest is 64 and stays with the record.
    const std::uint32_t rest = block.total - length - 10;
    block.content = content;
    if (rest > kMinimumRecord + 10 && rest > 64) {
      block.total = length + 10;
      const std::uint32_t remainder = at + block.total;
      // Entered as a live block first so that give_back can free it and join it to a free block
      // behind it. Inserting into a map leaves the reference block valid.
      blocks_[remainder] = Block{rest, false, {}};
      give_back(remainder);
    }
  }
  void give_back(std::uint32_t at) {
    Block& block = blocks_.at(at);
    // Looks forward only: a free block in front keeps its own entry, so two free neighbours can
    // exist. A claimed block is not free here and is left alone.
    const auto next = blocks_.find(at + block.total);
    if (next != blocks_.end() && next->second.free) {
      block.total += next->second.total;
      blocks_.erase(next);
    }
    block.free = true;
    block.content.clear();
  }

  std::uint32_t end() const {
    return blocks_.empty() ? 0 : std::prev(blocks_.end())->first + std::prev(blocks_.end())->second.total;
  }
  std::vector<std::uint32_t> positions(bool free) const {
    std::vector<std::uint32_t> found;
    for (const auto& [at, block] : blocks_)
      if (block.free == free) found.push_back(at);
    return found;
  }
  const Block& at(std::uint32_t position) const { return blocks_.at(position); }

 private:
  std::map<std::uint32_t, Block> blocks_;
};

struct ModelCase {
  int node_sectors;  // free-space index nodes of min(sectors, 4) x 128 bytes
  unsigned seed;
};

void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.node_sectors << " node sectors, seed " << c.seed; }

class VarrecModelTest : public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(instance_.init_result(), 0);
    // Stays open while reopen closes and opens the data file; the shared mode needs file 0 for its
    // locks.
    ASSERT_EQ(LOCCREIDX(kLocks, dir_.file("locks.idx").c_str(), 8, 0, 0, 0, 1024, 0), 0);
    ASSERT_EQ(LOCCREDAT(kData, path_.c_str(), kMinimumRecord, 1024, 6), 0);
  }
  void TearDown() override {
    LOCCLSFIL(kData, 0);
    LOCCLSFIL(kLocks, 0);
  }

  std::string random_content(std::uint32_t length) {
    std::string content(length, ' ');
    for (char& c : content) c = static_cast<char>('a' + random_() % 26);
    return content;
  }
  std::uint32_t random_length() {
    return static_cast<std::uint32_t>(random_() % 8 == 0 ? 400 + random_() % 600 : 1 + random_() % 160);
  }
  template <class T>
  T pick(const std::vector<T>& from) {
    // from must not be empty, or the modulo divides by zero; run_operation tests both lists before
    // it picks.
    return from[random_() % from.size()];
  }

  void add_record() {
    const std::string content = random_content(random_length());
    const auto needed = static_cast<std::uint32_t>(content.size()) + 10;
    const std::uint32_t expected = model_.reusable(needed);
    const std::uint32_t at = LOCNEWVREC(kData, static_cast<std::uint32_t>(content.size()));
    ASSERT_NE(at, 0u) << "error " << ERRMOLBA();
    if (expected != 0) {
      ASSERT_EQ(at, expected) << "for " << needed << " bytes";
      model_.claim(at);
    } else {
      // Not an exact position: index nodes, which the model leaves out, may lie between the last
      // known block and the new room.
      ASSERT_GE(at, model_.end()) << "new room for " << needed << " bytes inside known blocks";
      model_.add_new(at, needed);
    }
    ASSERT_EQ(LOCWRTVREC(kData, at, content.data(), static_cast<std::uint32_t>(content.size())), 0);
    ASSERT_EQ(LOCLOKREC(kData, 0, at), 0);
    model_.write(at, content);
  }
  void rewrite_record(std::uint32_t at) {
    const std::uint32_t room = model_.at(at).total - 10;
    const std::string content = random_content(static_cast<std::uint32_t>(1 + random_() % room));
    ASSERT_EQ(LOCWRTVREC(kData, at, content.data(), static_cast<std::uint32_t>(content.size())), 0);
    model_.write(at, content);
  }
  void expect_record(std::uint32_t at) {
    const std::string& content = model_.at(at).content;
    ASSERT_EQ(LOCGTVLEN(kData, at), content.size()) << "record at " << at;
    std::vector<char> buffer(content.size());
    ASSERT_EQ(LOCRDVREC(kData, at, buffer.data(), static_cast<std::uint32_t>(buffer.size())), 0);
    ASSERT_EQ(std::string(buffer.begin(), buffer.end()), content) << "record at " << at;
  }

  void run_operation() {
    const std::vector<std::uint32_t> live = model_.positions(false);
    const std::vector<std::uint32_t> free = model_.positions(true);
    // Out of 100: 40 add, 22 return, 15 rewrite, 13 read, 5 return a block that is already free
    // and 5 write too much. With no free block the fifth group joins the last; with no live block
    // every roll adds.
    const auto roll = static_cast<unsigned>(random_() % 100);
    if (live.empty() || roll < 40) return add_record();
    const std::uint32_t at = pick(live);
    if (roll < 62) {
      ASSERT_EQ(LOCRETVREC(kData, at), 0);
      return model_.give_back(at);
    }
    if (roll < 77) return rewrite_record(at);
    if (roll < 90) return expect_record(at);
    if (roll < 95 && !free.empty()) {
      ASSERT_EQ(LOCRETVREC(kData, pick(free)), 32);
      return;
    }
    // One byte more than the total - 10 that fits; the model stays as it is, since the call must
    // refuse.
    const std::string too_long(model_.at(at).total - 9, 'x');
    ASSERT_EQ(LOCWRTVREC(kData, at, too_long.data(), static_cast<std::uint32_t>(too_long.size())), 148);
  }

  void check_phase() {
    for (std::uint32_t at : model_.positions(false)) ASSERT_NO_FATAL_FAILURE(expect_record(at));
    std::array<char, 4096> report{};
    ASSERT_EQ(LOCCHKFIL(kData, report.data(), report.size()), 0) << report.data();
    const auto image = read_file(path_);
    // Each add_record writes the room it was given, so no block is claimed but unlisted here and
    // the key count equals the model's free blocks.
    EXPECT_EQ(get32(image, 24), model_.positions(true).size()) << "free-space keys";
    for (std::uint32_t at : model_.positions(true)) {
      EXPECT_EQ(block_at(image, at).mark, varrec_test::kFreeMark) << at;
      EXPECT_EQ(block_at(image, at).total, model_.at(at).total) << at;
    }
  }

  void reopen(int phase) {
    ASSERT_EQ(LOCCLSFIL(kData, 0), 0);
    // Even phases go on shared (7), odd ones exclusive (4); the model is kept, so the next phase
    // tests what the file itself preserved.
    ASSERT_EQ(LOCOPNFIL(kData, path_.c_str(), phase % 2 == 0 ? 7 : 4), 0);
  }

  // Members are built in this order: param_ feeds instance_ and random_, dir_ feeds path_.
  const ModelCase param_ = GetParam();
  TempDir dir_;
  Instance instance_{"VARMODEL", 8, 3, param_.node_sectors};
  std::string path_ = dir_.file("model.dic");
  std::mt19937 random_{param_.seed};
  BlockModel model_;
};

TEST_P(VarrecModelTest, EveryAnswerMatchesTheModelOfBlocks) {
  for (int phase = 0; phase < kPhases; ++phase) {
    // A fatal ASSERT leaves just the helper it stands in; without the wrapper the loop would go on
    // with a model that no longer matches the file.
    for (int i = 0; i < kOperationsPerPhase; ++i) ASSERT_NO_FATAL_FAILURE(run_operation()) << "operation " << i;
    ASSERT_NO_FATAL_FAILURE(check_phase()) << "phase " << phase;
    ASSERT_NO_FATAL_FAILURE(reopen(phase));
  }
}

// 12 sectors are capped at 4, so the last case has the same 512-byte index nodes as the third,
// with another seed and instance size.
INSTANTIATE_TEST_SUITE_P(NodeSizes, VarrecModelTest,
                         ::testing::Values(ModelCase{1, 1}, ModelCase{1, 2}, ModelCase{4, 3}, ModelCase{12, 4}));

// Two clients (instances with handles of their own) take turns on the file opened shared:
// each must see what the other did, through the header and nodes it reads again.
class VarrecSharedModelTest : public VarrecModelTest {
 protected:
  void SetUp() override {
    // other_ is built last and its constructor left it current; the base SetUp must work on
    // instance_.
    instance_.make_current();
    ASSERT_NO_FATAL_FAILURE(VarrecModelTest::SetUp());
    ASSERT_EQ(LOCCLSFIL(kData, 0), 0);
    ASSERT_EQ(LOCCLSFIL(kLocks, 0), 0);
    ASSERT_EQ(other_.init_result(), 0);
    for (const Instance* client : {&instance_, &other_}) {
      client->make_current();
      ASSERT_EQ(LOCOPNFIL(kLocks, dir_.file("locks.idx").c_str(), 3), 0);
      ASSERT_EQ(LOCOPNFIL(kData, path_.c_str(), 7), 0);
    }
  }
  void TearDown() override {
    // Each client closes its own two files while it is current; the base TearDown then serves
    // instance_.
    other_.make_current();
    LOCCLSFIL(kData, 0);
    LOCCLSFIL(kLocks, 0);
    instance_.make_current();
    VarrecModelTest::TearDown();
  }

  Instance other_{"VAROTHER", 8, 3, param_.node_sectors};
};

TEST_P(VarrecSharedModelTest, ClientsTakingTurnsSeeOneFile) {
  for (int phase = 0; phase < kPhases; ++phase) {
    for (int i = 0; i < kOperationsPerPhase; ++i) {
      (random_() % 2 == 0 ? instance_ : other_).make_current();
      ASSERT_NO_FATAL_FAILURE(run_operation()) << "operation " << i;
    }
    ASSERT_NO_FATAL_FAILURE(check_phase()) << "phase " << phase;
  }
}

INSTANTIATE_TEST_SUITE_P(NodeSizes, VarrecSharedModelTest, ::testing::Values(ModelCase{1, 5}, ModelCase{4, 6}));

}  // namespace
