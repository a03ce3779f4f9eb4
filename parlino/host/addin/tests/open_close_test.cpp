// Opening and closing the lookup window a thousand times leaves no ISAM instance and no
// open file behind (memory is the leak checker's, which watches the whole run).
#include <gtest/gtest.h>

#include <filesystem>

#include "molbawin/include/molbawin.h"
#include "platform/ui/types.h"
#include "support/addin_host.h"

namespace parlino::addin {
namespace {

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

bool InstanceRegistered() { return SWTMOLBA("RIDERARERAVA") == 0; }

TEST(OpenAndClose, AThousandTimesLeavesNoInstanceAndNoFile) {
  testing::AddinHost host;
  host.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
  // The first window of each direction makes the platform load what it keeps for the run
  // (fonts, caches, the flag pictures).
  for (const char* item : {"Dictionary &English/German", "Dictionary &German/English"}) {
    ASSERT_TRUE(host.PickMenuItem("Tools", item));
    host.Click(2);
  }
  const std::size_t before = OpenDescriptors();
  for (int round = 0; round < 1000; ++round) {
    ASSERT_TRUE(
        host.PickMenuItem("Tools", round % 2 == 0 ? "Dictionary &English/German" : "Dictionary &German/English"));
    ASSERT_NE(host.Dialog(), platform::ui::Window::none) << round;
    ASSERT_TRUE(InstanceRegistered()) << round;
    host.Click(2);
    ASSERT_EQ(host.Dialog(), platform::ui::Window::none) << round;
    ASSERT_FALSE(InstanceRegistered()) << round;
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace parlino::addin
