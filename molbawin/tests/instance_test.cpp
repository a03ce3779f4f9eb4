// The instance ring, the current instance and initialisation.
#include <gtest/gtest.h>

#include <string>

#include "instance.h"
#include "molbawin.h"
#include "node_cache.h"
#include "pools.h"

namespace {

// Each test starts without a current instance and leaves none behind.
class InstanceTest : public ::testing::Test {
 protected:
  // Setting no current instance lets a test see the state before any registration; the former one
  // is put back by the destructor.
  InstanceTest() : previous_(molbawin::current_instance()) { molbawin::make_current(nullptr); }
  // Unregistering the current instance makes its predecessor current, so the loop empties the
  // ring. It ends only if the current instance is registered under its name, so a test must not
  // leave an unregistered one current.
  ~InstanceTest() override {
    while (molbawin::current_instance() != nullptr) UNRMOLBA(WCHMOLBA());
    molbawin::make_current(previous_);
  }

  // Building a std::string from a null pointer is undefined, so the case of no current instance
  // gets a text of its own.
  static std::string current_name() { return WCHMOLBA() != nullptr ? WCHMOLBA() : "(none)"; }

 private:
  molbawin::IsamInstance* previous_;
};

// The codes tell three refusals apart: 516 when no instance exists at all, 517 when the name is
// not among the registered ones, 518 when it is already taken. None of them changes the current
// instance.
TEST_F(InstanceTest, RingOfRegisteredInstances) {
  EXPECT_EQ(WCHMOLBA(), nullptr);
  EXPECT_EQ(NXTMOLBA(), nullptr);
  EXPECT_EQ(SWTMOLBA("A"), 516);
  EXPECT_EQ(UNRMOLBA("A"), 516);
  ASSERT_EQ(REGMOLBA("A"), 0);
  ASSERT_EQ(REGMOLBA("B"), 0);
  EXPECT_EQ(current_name(), "B");
  EXPECT_EQ(REGMOLBA("A"), 518);
  EXPECT_EQ(current_name(), "B");
  ASSERT_EQ(SWTMOLBA("A"), 0);
  EXPECT_EQ(current_name(), "A");
  // Repeated calls go on around the ring, so after A and B the walk is back at A.
  EXPECT_STREQ(NXTMOLBA(), "B");
  EXPECT_STREQ(NXTMOLBA(), "A");
  EXPECT_EQ(SWTMOLBA("C"), 517);
  EXPECT_EQ(current_name(), "A");
  // C goes in right after the current A: A -> C -> B -> A.
  ASSERT_EQ(REGMOLBA("C"), 0);
  // The walk starts behind C, which its registration made current.
  EXPECT_STREQ(NXTMOLBA(), "B");
  EXPECT_STREQ(NXTMOLBA(), "A");
  EXPECT_STREQ(NXTMOLBA(), "C");
}

TEST_F(InstanceTest, UnregisteringMakesThePredecessorCurrent) {
  ASSERT_EQ(REGMOLBA("A"), 0);
  ASSERT_EQ(REGMOLBA("B"), 0);
  ASSERT_EQ(REGMOLBA("C"), 0);  // A -> B -> C -> A, C current
  EXPECT_EQ(UNRMOLBA("X"), 517);
  EXPECT_EQ(current_name(), "C");
  ASSERT_EQ(UNRMOLBA("C"), 0);
  EXPECT_EQ(current_name(), "B");
  ASSERT_EQ(UNRMOLBA("A"), 0);  // not current: B stays
  EXPECT_EQ(current_name(), "B");
  // An instance alone in the ring is its own successor.
  EXPECT_STREQ(NXTMOLBA(), "B");
  ASSERT_EQ(UNRMOLBA("B"), 0);
  EXPECT_EQ(WCHMOLBA(), nullptr);
  EXPECT_EQ(GETMOLBAGV(), nullptr);
}

TEST_F(InstanceTest, NamesAreCutToThirtyOneCharacters) {
  const std::string forty(40, 'n');
  ASSERT_EQ(REGMOLBA(forty.c_str()), 0);
  EXPECT_EQ(current_name(), forty.substr(0, 31));
  // Only registration cuts the name. The 40 characters searched for here are compared in full with
  // the 31 stored, so they do not match.
  EXPECT_EQ(SWTMOLBA(forty.c_str()), 517);
  EXPECT_EQ(SWTMOLBA(forty.substr(0, 31).c_str()), 0);
  EXPECT_EQ(REGMOLBA(nullptr), 0);  // a null name is the empty name
  EXPECT_EQ(current_name(), "");
  EXPECT_EQ(REGMOLBA(""), 518);
}

TEST_F(InstanceTest, HandlesSwitchInstancesDirectly) {
  ASSERT_EQ(REGMOLBA("A"), 0);
  void* a = GETMOLBAGV();
  ASSERT_EQ(REGMOLBA("B"), 0);
  EXPECT_EQ(SETMOLBAGV(a), a);
  EXPECT_EQ(current_name(), "A");
  // INITMOLBAGV makes a new instance current without entering it in the ring. UNRMOLBA cannot find
  // it there, so the test owns it and has to delete it.
  void* unnamed = INITMOLBAGV();
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(GETMOLBAGV(), unnamed);
  EXPECT_EQ(current_name(), "");
  delete static_cast<molbawin::IsamInstance*>(unnamed);  // never in the ring
  // The deleted instance must not stay current, because the fixture's destructor asks the current
  // one for its name.
  SETMOLBAGV(a);
}

// The first three members are the arguments of LOCINTREE, the others the values expected to be
// derived from them.
struct IntreeCase {
  std::int16_t buffers, files, sectors;
  std::uint32_t node_size;
  std::int16_t buckets, shift, max_name;
};

// The node size is sectors x 128. The buckets are a quarter of the buffers, rounded up: 13 give 4.
// The shift is the power of two not above the node size: 896 gives 9, since 512 <= 896 < 1024. The
// cases of 7 and 8 sectors lie on both sides of the change of max_name from 128 to 255.
TEST_F(InstanceTest, InitialisationDerivesTheGeometry) {
  for (const IntreeCase& c : {IntreeCase{12, 5, 12, 1536, 3, 10, 255}, IntreeCase{4, 2, 1, 128, 1, 7, 128},
                              IntreeCase{1, 1, 8, 1024, 1, 10, 255}, IntreeCase{13, 3, 7, 896, 4, 9, 128},
                              IntreeCase{40, 31, 511, 65408, 10, 15, 255}}) {
    SCOPED_TRACE(c.sectors);
    ASSERT_EQ(REGMOLBA("G"), 0);
    ASSERT_EQ(LOCINTREE(c.buffers, c.files, c.sectors), 0);
    const molbawin::IsamInstance& instance = molbawin::current();
    EXPECT_EQ(instance.node_size, c.node_size);
    EXPECT_EQ(instance.hash_buckets, c.buckets);
    EXPECT_EQ(instance.hash_shift, c.shift);
    EXPECT_EQ(instance.max_name, c.max_name);
    EXPECT_EQ(instance.file_slots, c.files);
    EXPECT_EQ(instance.user_profile, 33);
    EXPECT_EQ(instance.data_buffers, 0);
    EXPECT_EQ(instance.header_version, 0x81);
    EXPECT_EQ(instance.virtual_limit, 500);
    EXPECT_EQ(instance.fill_size, 2048);
    EXPECT_EQ(instance.member_separator, '!');
    EXPECT_STREQ(instance.default_extensions[1], ".idx");
    int number = 0;
    // The list must run in file number order, and slot() must lead to the same blocks as the list
    // does.
    for (molbawin::FileControlBlock* block = instance.fcb_list; block != nullptr; block = block->next, ++number) {
      EXPECT_EQ(block->file_number, number);
      EXPECT_EQ(block->status, 'n');
      EXPECT_EQ(instance.slot(block->file_number), block);
    }
    EXPECT_EQ(number, c.files);
    // The buffers sit in the LRU ring in list order, the first to be reused first.
    const molbawin::RingLink* link = instance.node_lru.next;
    int buffers = 0;
    for (molbawin::NodeBuffer* buffer = instance.buffer_list; buffer != nullptr; buffer = buffer->next, ++buffers) {
      EXPECT_EQ(link, &buffer->lru);
      EXPECT_EQ(buffer->file_number, -1);
      EXPECT_EQ(buffer->status, 'n');
      link = link->next;
    }
    // Back at the ring's head after the last buffer: the ring holds the listed buffers and no
    // others.
    EXPECT_EQ(link, &instance.node_lru);
    EXPECT_EQ(buffers, c.buffers);
    // The next case registers the same name, which would be refused with 518 if this one remained.
    ASSERT_EQ(UNRMOLBA("G"), 0);
  }
}

TEST_F(InstanceTest, InitialisationRefusals) {
  EXPECT_EQ(LOCINTREEX(12, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0), 11);  // registers the default instance first
  EXPECT_EQ(std::string(WCHMOLBA()), "mbREG_DEF_ID");
  EXPECT_EQ(ERRMOLBA(), 11);
  EXPECT_EQ(molbawin::current().file_slots, 0);
  EXPECT_EQ(LOCINTREEX(0, 5, 12, 0, 0, 0, 0, 0, 0, 0, 0), 11);  // the hash needs a bucket
  EXPECT_EQ(LOCINTREEX(12, -1, 12, 0, 0, 0, 0, 0, 0, 0, 0), 11);
  // 512 x 128 = 65536, one more than 16 bits can hold; 511 sectors are the most that fit.
  EXPECT_EQ(LOCINTREEX(12, 5, 512, 0, 0, 0, 0, 0, 0, 0, 0), 11);  // nodes must fit 16 bits
  ASSERT_EQ(LOCINTREEX(12, 5, 12, 0, 7, 0, 0, 0, 0, 0, 0), 0);    // refused calls leave it usable
  EXPECT_EQ(LOCINTREEX(4, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0), 125);
  EXPECT_EQ(molbawin::current().node_size, 1536u);  // a second call changes nothing
  EXPECT_EQ(molbawin::current().file_slots, 5);
  EXPECT_EQ(molbawin::current().user_profile, 0);  // the profile is stored again, though
}

// With no files asked for, a control block is still allocated but file_slots stays 0, so file 0
// cannot be opened. The instance counts as initialised all the same, and a second call gives 125.
TEST_F(InstanceTest, NoFileCountStillGivesOneControlBlock) {
  ASSERT_EQ(REGMOLBA("Z"), 0);
  ASSERT_EQ(LOCINTREE(2, 0, 4), 0);
  EXPECT_NE(molbawin::current().fcb_list, nullptr);
  EXPECT_EQ(molbawin::current().file_slots, 0);
  EXPECT_EQ(LOCOPNFIL(0, "anything", 0), 47);
  EXPECT_EQ(LOCINTREE(2, 0, 4), 125);
}

TEST_F(InstanceTest, ControlBlocksComeFromChunksOfFour) {
  ASSERT_EQ(REGMOLBA("P"), 0);
  ASSERT_EQ(LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0), 0);
  const molbawin::IsamInstance& instance = molbawin::current();
  const molbawin::PoolDescriptor& blocks = instance.pools[molbawin::kClassControlBlock];
  EXPECT_EQ(instance.pool_classes[molbawin::kClassControlBlock].per_chunk, 4u);
  // Five files need two chunks of four, which leaves 8 - 5 = 3 blocks free, all in one chunk.
  EXPECT_EQ(blocks.chunks, 2);
  EXPECT_EQ(blocks.total, 8u);
  EXPECT_EQ(blocks.free, 3u);
  EXPECT_EQ(blocks.chunks_with_free, 1);
  const molbawin::PoolClassSize& node_data = instance.pool_classes[molbawin::kClassNodeData];
  // 1536 + 259 = 1795 is not a multiple of 4, so an element takes at least 1796 bytes.
  EXPECT_GE(node_data.element_size, 1536 + 259);
  EXPECT_EQ(node_data.element_size % 4, 0);
  EXPECT_EQ(node_data.per_chunk, 3u);  // 3 x (1 + 12 x size / 65536) stays within 64000 bytes / size
  // Twelve buffers at three to a chunk fill four chunks exactly.
  EXPECT_EQ(instance.pools[molbawin::kClassNodeData].total, 12u);
}

TEST_F(InstanceTest, FileCallsWithoutAnyInstanceReportNotInitialised) {
  EXPECT_EQ(LOCOPNFIL(0, "x", 0), 47);
  EXPECT_EQ(LOCCLSFIL(0, 0), 47);
  EXPECT_EQ(LOCLOKREC(0, 2, 1), 47);
  // Without an instance the 47 is not kept for ERRMOLBA; a caller sees it only as the return value
  // of the call itself.
  EXPECT_EQ(ERRMOLBA(), 0);
  EXPECT_EQ(SIOMOLBA(), 0);
  EXPECT_EQ(VIEWMOLBAERROR(nullptr), 0);
}

}  // namespace
