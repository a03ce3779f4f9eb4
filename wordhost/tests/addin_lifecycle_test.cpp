// Loading the test add-in from the start-up directory: it registers a command, adds a Tools
// menu item and the toolbar "Parlino" with a pasted face; its command runs; at the end it gets
// WDAUTOREMOVE, WEP and is unloaded, in that order. The next start answers 586 with 24.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "support/host_fixture.h"
#include "wordhost/document_window.h"
#include "wordhost/main_window_handle.h"
#include "wordhost/workspace.h"

namespace wordhost {
namespace {

using ::testing::ElementsAre;

QAction* menu_item(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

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

  item->trigger();
  toolbar->actions()[0]->trigger();
  EXPECT_EQ(document->toPlainText(), QStringLiteral("ParlinoParlino"));
  host.session().unload_addins();
  EXPECT_THAT(host.addin_log(),
              ElementsAre("WDAUTOOPEN 101", "33249 -> 0", "33142 -> 0", "33088 -> 0", "menu Tools", "433 -> 0",
                          "586 -> 0", "33141 -> 0", "33169 -> 0", "PARLINOTEST", "32786 -> 0", "PARLINOTEST",
                          "32786 -> 0", "WDAUTOREMOVE", "WEP 0", "unloaded"));
  EXPECT_FALSE(item->isEnabled());

  host.restart(true);
  std::vector<std::string> log = host.addin_log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "586 -> 24"), 1);
  toolbar = host.window().toolbar_named(QStringLiteral("Parlino"));
  ASSERT_NE(toolbar, nullptr);
  ASSERT_EQ(toolbar->actions().size(), 1);
  EXPECT_FALSE(toolbar->actions()[0]->icon().isNull());  // the face persisted
  EXPECT_NE(menu_item(host.window().menu_titled(QStringLiteral("Tools")), QStringLiteral("Parlino &Test")), nullptr);
}

TEST(AddinLifecycle, AGermanHostAnswersEndnotenAndTheItemGoesIntoExtras) {
  testing::HostFixture host(false);
  SessionOptions options;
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

// A procedure an add-in put on the main window: it keeps the first close request from the host.
class FirstCloseSwallowed : public MainWindowHandle {
 public:
  std::int16_t value() const override { return 7; }
  bool pass(CloseRequest request) override {
    seen.push_back(request);
    return seen.size() > 1;
  }
  std::vector<CloseRequest> seen;
};

TEST(AddinLifecycle, CloseRequestsPassTheMainWindowProcedureChainFirst) {
  testing::HostFixture host(false);
  auto chain = std::make_unique<FirstCloseSwallowed>();
  FirstCloseSwallowed* procedure = chain.get();
  host.window().set_main_window_handle(std::move(chain));
  EXPECT_EQ(host.window().main_window_handle(), 7);
  EXPECT_FALSE(host.window().close());
  EXPECT_TRUE(host.window().isVisible());
  EXPECT_TRUE(host.window().close());
  EXPECT_FALSE(host.window().isVisible());
  EXPECT_THAT(procedure->seen, ElementsAre(CloseRequest::close, CloseRequest::close));
  EXPECT_TRUE(host.window().pass_end_of_session());
  EXPECT_EQ(procedure->seen.back(), CloseRequest::end_session);
}

}  // namespace
}  // namespace wordhost
