// Loading the test add-in from the start-up directory: it registers a command, adds a Tools
// menu item and the toolbar "Parlino" with a pasted face; its command runs; at the end it gets
// WDAUTOREMOVE, WEP and is unloaded, in that order. The next start answers 586 with 24.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "platform/ui/application.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/host_fixture.h"
#include "wordhost/document_window.h"
#include "wordhost/workspace.h"

namespace wordhost {
namespace {

using ::testing::ElementsAre;

// Compares the whole text, including the "&" that marks the shortcut letter; nullptr when no item
// matches.
QAction* menu_item(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// The fixture's true has the add-in loaded before the body starts, so its menu item and toolbar
// are expected at once.
TEST(AddinLifecycle, LoadsRunsAndUnloadsInOrderAndTheNextStartFindsItsToolbar) {
  testing::HostFixture host(true);
  DocumentWindow* document = host.window().workspace().add_document();
  QMenu* tools = host.window().menu_titled(QStringLiteral("Tools"));
  ASSERT_NE(tools, nullptr);
  QAction* item = menu_item(tools, QStringLiteral("Parlino &Test"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(tools->actions().indexOf(item), 0);  // position 1
  EXPECT_TRUE(item->isEnabled());
  QToolBar* toolbar = host.window().toolbar_named(QStringLiteral("Parlino"));
  ASSERT_NE(toolbar, nullptr);
  ASSERT_EQ(toolbar->actions().size(), 1);
  EXPECT_EQ(toolbar->actions()[0]->text(), QStringLiteral("P"));
  EXPECT_FALSE(toolbar->actions()[0]->icon().isNull());

  // The menu item and the button each run the command once, which gives "Parlino" twice in the
  // document and two PARLINOTEST entries in the log.
  item->trigger();
  toolbar->actions()[0]->trigger();
  EXPECT_EQ(document->toPlainText(), QStringLiteral("ParlinoParlino"));
  // Unloaded explicitly, so that the closing lines are in the log before it is compared.
  host.session().unload_addins();
  EXPECT_THAT(host.addin_log(),
              ElementsAre("WDAUTOOPEN 101", "33249 -> 0", "33142 -> 0", "33088 -> 0", "menu Tools", "433 -> 0",
                          "586 -> 0", "33141 -> 0", "33169 -> 0", "PARLINOTEST", "32786 -> 0", "PARLINOTEST",
                          "32786 -> 0", "WDAUTOREMOVE", "WEP 0", "unloaded"));
  // The menu item outlives the add-in but must be disabled, since the command behind it is gone.
  EXPECT_FALSE(item->isEnabled());

  host.restart(true);
  std::vector<std::string> log = host.addin_log();
  // The first start answered 586 with 0, so the single 24 can only come from the second, whether
  // or not the log still holds the first run.
  EXPECT_EQ(std::count(log.begin(), log.end(), "586 -> 24"), 1);
  // Looked up again, because the earlier pointer belongs to the window from before the restart.
  toolbar = host.window().toolbar_named(QStringLiteral("Parlino"));
  ASSERT_NE(toolbar, nullptr);
  ASSERT_EQ(toolbar->actions().size(), 1);
  EXPECT_FALSE(toolbar->actions()[0]->icon().isNull());  // the face persisted
  EXPECT_NE(menu_item(host.window().menu_titled(QStringLiteral("Tools")), QStringLiteral("Parlino &Test")), nullptr);
}

// The fixture here supplies only the directory and the log; its own host loads no add-in, so the
// one "menu Extras" line comes from the German session.
TEST(AddinLifecycle, AGermanHostAnswersEndnotenAndTheItemGoesIntoExtras) {
  testing::HostFixture host(false);
  SessionOptions options;
  // A configuration file of its own keeps this session's toolbars and menu items apart from those
  // of the fixture's host.
  options.configuration_path = QString::fromStdString(host.directory().file("german.ini"));
  options.startup_directory = QStringLiteral(WORDHOST_TEST_STARTUP_DIR);
  options.proofing.forms_directory = WORDHOST_FORMS_DIR;
  options.language = HostLanguage::german;
  HostSession german(options);
  german.load_addins();
  EXPECT_NE(menu_item(german.window().menu_titled(QStringLiteral("Extras")), QStringLiteral("Parlino &Test")), nullptr);
  std::vector<std::string> log = host.addin_log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "menu Extras"), 1);
}

// A procedure an add-in put on the main window: it keeps the first close request from the
// host, as the add-in's window does while its dictionary is open.
platform::ui::WindowProcedure g_host_procedure = nullptr;
// Requests in order of arrival. addin_subclass also counts the closes in it, so a test has to
// clear it before installing the procedure.
std::vector<platform::ui::Message> g_seen;

// Records the three kinds of closing request and hands everything on to the host's procedure,
// except the first close.
platform::ui::LResult addin_subclass(platform::ui::Window window, platform::ui::Message message,
                                     platform::ui::WParam word, platform::ui::LParam value) {
  if (message == platform::ui::kWmClose || message == platform::ui::kWmSysCommand ||
      message == platform::ui::kWmQueryEndSession) {
    g_seen.push_back(message);
    // The message was recorded just above, so the first close counts 1 and is swallowed by
    // returning 0; the second counts 2 and goes on to the host.
    if (message == platform::ui::kWmClose && std::count(g_seen.begin(), g_seen.end(), message) == 1) return 0;
  }
  return platform::ui::call_window_procedure(g_host_procedure, window, message, word, value);
}

TEST(AddinLifecycle, TheFirstCloseReachesTheAddinsProcedureAndTheSecondClosesTheHost) {
  testing::HostFixture host(false);
  parlino::HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostShort);
  ASSERT_EQ(parlino::DispatchHostCall(block, 33249, 0, true), 0);
  auto window = static_cast<platform::ui::Window>(block.result().short_value());
  ASSERT_TRUE(platform::ui::is_window(window));
  g_seen.clear();
  // The previous procedure must be kept: addin_subclass forwards to it, and the end of the test
  // puts it back.
  g_host_procedure = platform::ui::set_window_procedure(window, addin_subclass);
  // The session query passes through the chain and is granted, but it closes nothing: the window
  // is still visible after the swallowed close that follows.
  EXPECT_TRUE(platform::ui::query_end_session());
  host.window().close();
  EXPECT_TRUE(host.window().isVisible());
  host.window().close();
  EXPECT_FALSE(host.window().isVisible());
  EXPECT_THAT(g_seen, ElementsAre(platform::ui::kWmQueryEndSession, platform::ui::kWmClose, platform::ui::kWmClose));
  // Restored before the fixture is destroyed, so that its teardown does not run through the test's
  // procedure.
  platform::ui::set_window_procedure(window, g_host_procedure);
}

TEST(AddinLifecycle, AChangedDocumentIsOfferedForSavingAtTheChainsEnd) {
  testing::HostFixture host(false);
  DocumentWindow* document = host.window().workspace().add_document();
  document->setPlainText(QStringLiteral("ungespeichert"));
  // Set directly, so the question does not depend on how setPlainText leaves the flag.
  document->document()->setModified(true);
  // Cancels every question that opens, so a failure cannot hang the test.
  int questions = 0;
  QTimer cancel;
  // An open question holds up the call that raised it. The timer still fires in the question's
  // event loop, counts it and clicks Cancel, which makes the call return false.
  QObject::connect(&cancel, &QTimer::timeout, [&questions] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box != nullptr && box->isVisible()) {
        ++questions;
        box->button(QMessageBox::Cancel)->click();
      }
    }
  });
  cancel.start(20);
  EXPECT_FALSE(platform::ui::query_end_session());
  EXPECT_FALSE(host.window().close());
  // One question for the session query and one for the close; each is refused separately, and
  // neither cancel carries over to the next request.
  EXPECT_EQ(questions, 2);
  // With the flag cleared there is nothing to offer for saving, so the last close goes through.
  document->document()->setModified(false);
  EXPECT_TRUE(host.window().close());
}

}  // namespace
}  // namespace wordhost
