// A dictionary command whose data set cannot be opened leaves no window and no instance,
// so the next command, with the data set found, works.
#include <gtest/gtest.h>

#include "molbawin/include/molbawin.h"
#include "parlino/settings/shared_settings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/addin_host.h"
#include "support/ui_test_support.h"

namespace parlino::addin {
namespace {

using namespace platform::ui;

TEST(FailedOpen, AMissingDataSetAsksForTheDirectoryAndCancelLeavesNothingHeld) {
  testing::AddinHost host;
  host.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
  settings::WriteDictionaryDirectory(host.directory().file("nowhere"));
  bool asked = false;
  platform::ui::testing::when_dialog_runs([&asked](Window dialog) {
    asked = true;
    send_message(dialog, kWmCommand, kIdCancel, 0);
  });
  ASSERT_TRUE(host.PickMenuItem("Tools", "Dictionary &English/German"));
  EXPECT_TRUE(asked);
  EXPECT_EQ(host.Dialog(), Window::none);
  EXPECT_NE(SWTMOLBA("RIDERARERAVA"), 0);

  settings::WriteDictionaryDirectory(PARLINO_ADDIN_DATA);
  ASSERT_TRUE(host.PickMenuItem("Tools", "Dictionary &English/German"));
  ASSERT_NE(host.Dialog(), Window::none);
  EXPECT_EQ(host.ControlText(1008), "house");
  host.Click(2);
}

}  // namespace
}  // namespace parlino::addin
