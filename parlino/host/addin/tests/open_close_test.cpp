// Opening and closing the lookup window a thousand times leaves no ISAM instance and no
// open file behind (memory is the leak checker's, which watches the whole run).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "molbawin/include/molbawin.h"
#include "platform/ui/types.h"
#include "support/addin_host.h"

namespace parlino::addin {
namespace {

// What each open descriptor names, as "fd -> target".
std::multiset<std::string> OpenDescriptors() {
  std::multiset<std::string> named;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    named.insert(std::filesystem::read_symlink(entry.path(), error).string());
  }
  return named;
}

std::string DescriptorsOpenedSince(const std::multiset<std::string>& before) {
  std::multiset<std::string> now = OpenDescriptors();
  for (const std::string& target : before) {
    if (auto found = now.find(target); found != now.end()) now.erase(found);
  }
  std::string listed;
  for (const std::string& target : now) listed += target + "\n";
  return listed;
}

std::size_t DataSetFilesOpen() {
  const std::string dataDirectory = std::filesystem::canonical(PARLINO_ADDIN_DATA).string();
  std::size_t count = 0;
  for (const std::string& target : OpenDescriptors()) {
    if (target.starts_with(dataDirectory)) ++count;
  }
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
  const std::multiset<std::string> before = OpenDescriptors();
  ASSERT_EQ(DataSetFilesOpen(), 0u);
  for (int round = 0; round < 1000; ++round) {
    ASSERT_TRUE(
        host.PickMenuItem("Tools", round % 2 == 0 ? "Dictionary &English/German" : "Dictionary &German/English"));
    ASSERT_NE(host.Dialog(), platform::ui::Window::none) << round;
    ASSERT_TRUE(InstanceRegistered()) << round;
    host.Click(2);
    ASSERT_EQ(host.Dialog(), platform::ui::Window::none) << round;
    ASSERT_FALSE(InstanceRegistered()) << round;
    ASSERT_EQ(DataSetFilesOpen(), 0u) << round;
  }
  // A leak per window would leave hundreds; the platform may open one descriptor of its own
  // lazily (seen once under heavy load), which the list names.
  const std::string opened = DescriptorsOpenedSince(before);
  EXPECT_LE(std::count(opened.begin(), opened.end(), '\n'), 1) << opened;
}

}  // namespace
}  // namespace parlino::addin
