// A dictionary command that cannot open its data set or make its window leaves no window,
// no instance and no open file behind, so the next command works.
#include <gtest/gtest.h>

#include <filesystem>

#include "molbawin/include/molbawin.h"
#include "parlino/dataset/file_names.h"
#include "parlino/settings/shared_settings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/addin_host.h"
#include "support/ui_test_support.h"

namespace parlino::addin {
namespace {

using namespace platform::ui;

// Makes dictionary commands fail in three ways (no data set, an index held elsewhere, a window
// that cannot be built) and then runs a working one in the same host. After each failure the
// dialog and the library instance must be gone; for the last two the number of open descriptors
// must also match the count taken just before. That number includes the descriptor used for
// listing the directory, which is there in both counts and cancels out.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Asks by trying to switch to the instance: 0 means that it exists, and it is then also the
// current one.
bool InstanceRegistered() { return SWTMOLBA("RIDERARERAVA") == 0; }

// Runs the menu item and answers the one notice it shows with OK; its text, "" when none.
std::string NoticeOfMenuItem(testing::AddinHost& host, const QString& item) {
  std::string text;
  // Prepared before the menu item is picked, because the notice runs inside that call and would
  // wait for its answer.
  platform::ui::testing::when_dialog_runs([&text](Window notice) {
    text = window_text(dialog_item(notice, 1017));
    send_message(notice, kWmCommand, kIdOk, 0);
  });
  EXPECT_TRUE(host.PickMenuItem("Tools", item));
  return text;
}

void ExpectTheCommandWorks(testing::AddinHost& host, const QString& item) {
  // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
  // statement.
  ASSERT_TRUE(host.PickMenuItem("Tools", item));
  ASSERT_NE(host.Dialog(), Window::none);
  EXPECT_FALSE(host.ListRows().empty());
  host.Click(2);
  EXPECT_EQ(host.Dialog(), Window::none);
}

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
  EXPECT_FALSE(InstanceRegistered());

  // Same host and document, with just the directory put right: the word must be picked up again as
  // if nothing had failed.
  settings::WriteDictionaryDirectory(PARLINO_ADDIN_DATA);
  ASSERT_TRUE(host.PickMenuItem("Tools", "Dictionary &English/German"));
  ASSERT_NE(host.Dialog(), Window::none);
  EXPECT_EQ(host.ControlText(1008), "house");
  host.Click(2);
}

TEST(FailedOpen, AnIndexHeldByAnotherProgramIsAlreadyInUseAndLeavesNothingHeld) {
  testing::AddinHost host;
  host.UseOwnDataSet();
  host.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
  const std::string index = dataset::DataSetPath(host.directory().file("data"), "\\engdeu.idx");
  // A second instance in this same process plays the other program and holds the index
  // exclusively.
  ASSERT_EQ(REGMOLBA("OTHER"), 0);
  ASSERT_EQ(LOCINTREEX(12, 5, 12, 8, 64, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(LOCOPNFIL(0, index.c_str(), MOLBA_EXCLUSIVE), 0);
  // Taken with the other instance's index already open, so that file belongs to the expected
  // count.
  const std::size_t before = OpenDescriptors();

  EXPECT_EQ(NoticeOfMenuItem(host, "Dictionary &English/German"),
            "The dictionary is already in use or macro is activ!");
  EXPECT_EQ(host.Dialog(), Window::none);
  EXPECT_FALSE(InstanceRegistered());
  EXPECT_EQ(OpenDescriptors(), before);

  // The command may have left another instance current, so the test switches back before closing
  // the file and unregistering its owner. The index must be free before the next command can open
  // it.
  ASSERT_EQ(SWTMOLBA("OTHER"), 0);
  ASSERT_EQ(LOCCLSFIL(0, 0), 0);
  ASSERT_EQ(UNRMOLBA("OTHER"), 0);
  ExpectTheCommandWorks(host, "Dictionary &English/German");
}

// A lookup template with a control of a class nobody registered: the window cannot be made.
constexpr ControlTemplate kUnmakeableControls[] = {{1008, "NOSUCHCLASS", "", 0, {8, 18, 92, 12}}};

TEST(FailedOpen, AWindowThatCannotBeMadeClosesTheDataSetAndTheNextCommandWorks) {
  struct Case {
    QString item;
    std::string notice;
  };
  const Case cases[] = {
      {"Dictionary &English/German", "Could not create dialog!"},
      {"Dictionary &German/English", "Could not create the dialog!"},
  };
  testing::AddinHost host;
  host.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
  ExpectTheCommandWorks(host, cases[0].item);  // what the platform keeps for the run is loaded
  const DialogTemplate* registered = find_dialog_template("DialogEnglish");
  ASSERT_NE(registered, nullptr);
  // Static storage keeps both templates alive after the test, when the one registered last is
  // still in place.
  static DialogTemplate lookup;
  static DialogTemplate unmakeable;
  lookup = *registered;
  unmakeable = lookup;
  // Everything but the controls is copied, so this template takes the working one's place when
  // registered. Both menu items then fail, which shows that both directions build their window
  // from it.
  unmakeable.controls = kUnmakeableControls;
  for (const Case& failing : cases) {
    SCOPED_TRACE(failing.item.toStdString());
    const std::size_t before = OpenDescriptors();
    register_dialog_template(unmakeable);
    EXPECT_EQ(NoticeOfMenuItem(host, failing.item), failing.notice);
    EXPECT_EQ(host.Dialog(), Window::none);
    EXPECT_FALSE(InstanceRegistered());
    EXPECT_EQ(OpenDescriptors(), before);
    // Puts the working template back before the next command needs it.
    register_dialog_template(lookup);
    ExpectTheCommandWorks(host, failing.item);
  }
}

}  // namespace
}  // namespace parlino::addin
