// The proofing result area: what is read of a slot.
#include <gtest/gtest.h>

#include "parlino/ui/proofing_search.h"

namespace parlino::ui {
namespace {

TEST(ProofingResults, AnAnswerEndsAtItsNulOrAfterFortyBytesEvenInTheLastSlot) {
  ProofingResults results;
  results.area.fill('x');
  for (std::size_t slot : {0u, 50u, 99u}) EXPECT_EQ(results.Answer(slot), std::string(40, 'x')) << slot;
  results.area[1 + 3] = '\0';
  EXPECT_EQ(results.Answer(0), "xxx");
  results.Mark(1) = kKeywordMark;
  EXPECT_EQ(results.area[41], 0xBB);
  EXPECT_EQ(results.Answer(0), "xxx");
}

}  // namespace
}  // namespace parlino::ui
