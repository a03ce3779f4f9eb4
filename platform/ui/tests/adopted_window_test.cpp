// An application's own main widget adopted as a platform window: closing it, its system
// commands and the end of the session go through the procedure chain first.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>

#include "platform/ui/application.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/adopt.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"

namespace platform::ui {
namespace {

using testing::Seen;
using testing::seen;

// Puts host_subclass in front of the procedure of an adopted QMainWindow and checks which messages
// pass through it when the widget is closed, activated, asked about the end of the session or
// deleted. host_subclass records in seen(), then calls on to g_host_procedure, or holds a request
// back while g_refuse is set. SetUp adopts the widget first, since the subclass needs the window
// handle.
WindowProcedure g_host_procedure = nullptr;
bool g_refuse = false;

LResult host_subclass(Window window, Message message, WParam word, LParam value) {
  if (message == kWmActivate) seen().push_back({"subclass", message, word});
  if (message == kWmClose || message == kWmSysCommand || message == kWmQueryEndSession || message == kWmDestroy) {
    seen().push_back({"subclass", message, word});
    // Returning 0 without calling on stops a close and answers no to the end of the session.
    // Destruction cannot be refused and goes on in either case.
    if (g_refuse && message != kWmDestroy) return 0;
  }
  return call_window_procedure(g_host_procedure, window, message, word, value);
}

class AdoptedWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    seen().clear();
    g_refuse = false;
    main_ = new QMainWindow;
    main_->resize(300, 200);
    main_->show();
    window_ = adopt_widget(main_, "WordHostMain");
    ASSERT_NE(window_, Window::none);
    g_host_procedure = set_window_procedure(window_, host_subclass);
  }
  void TearDown() override {
    // The QPointer is null if the test has deleted the widget itself, and deleting null does
    // nothing.
    delete main_.data();
    testing::pump();
  }
  QPointer<QMainWindow> main_;
  Window window_ = Window::none;
};

TEST_F(AdoptedWindow, ClosingAsksTheChainAndARefusalKeepsTheWindow) {
  g_refuse = true;
  main_->close();
  EXPECT_TRUE(main_->isVisible());
  EXPECT_EQ(seen(), (std::vector<Seen>{{"subclass", kWmClose, 0}}));
  g_refuse = false;
  seen().clear();
  main_->close();
  EXPECT_FALSE(main_->isVisible());
  EXPECT_EQ(seen(), (std::vector<Seen>{{"subclass", kWmClose, 0}}));
}

TEST_F(AdoptedWindow, AltF4IsTheCloseSystemCommandThenClose) {
  QTest::keyClick(main_, Qt::Key_F4, Qt::AltModifier);
  // Passing the system command on is what produces the close message, hence two entries.
  EXPECT_EQ(seen(), (std::vector<Seen>{{"subclass", kWmSysCommand, kScClose}, {"subclass", kWmClose, 0}}));
  EXPECT_FALSE(main_->isVisible());
}

TEST_F(AdoptedWindow, SendingCloseClosesTheWidgetAsItWouldHaveClosed) {
  send_message(window_, kWmClose);
  EXPECT_FALSE(main_->isVisible());
  // Closing hides the widget without deleting it, so its handle stays valid.
  EXPECT_TRUE(is_window(window_));
}

TEST_F(AdoptedWindow, TheSessionEndsOnlyWhenEveryWindowAgrees) {
  EXPECT_TRUE(query_end_session());
  g_refuse = true;
  EXPECT_FALSE(query_end_session());
  EXPECT_EQ(seen().back(), (Seen{"subclass", kWmQueryEndSession, 0}));
}

TEST_F(AdoptedWindow, ActivationArrivesAsTheActivateMessage) {
  QWidget other;
  other.show();
  other.activateWindow();
  testing::pump();
  // Cleared while the other window is active, so the list holds just the change to the main window
  // and the one away from it.
  seen().clear();
  main_->activateWindow();
  testing::pump();
  other.activateWindow();
  testing::pump();
  EXPECT_EQ(seen(), (std::vector<Seen>{{"subclass", kWmActivate, kWaActive}, {"subclass", kWmActivate, kWaInactive}}));
}

TEST_F(AdoptedWindow, RequestsOfTheApplicationReachItUnlessASubclassKeepsThem) {
  for (const bool refuse : {false, true}) {
    g_refuse = refuse;
    seen().clear();
    EXPECT_EQ(reaches_application(window_, ApplicationRequest::close), !refuse);
    EXPECT_EQ(reaches_application(window_, ApplicationRequest::system_close), !refuse);
    EXPECT_EQ(reaches_application(window_, ApplicationRequest::end_session), !refuse);
    EXPECT_TRUE(main_->isVisible()) << "the application acts itself";
    const std::vector<Seen> kept{
        {"subclass", kWmClose, 0}, {"subclass", kWmSysCommand, kScClose}, {"subclass", kWmQueryEndSession, 0}};
    // One entry more than kept: the system close that is passed on comes back through the chain as
    // kWmClose, while a refused one ends at the subclass.
    const std::vector<Seen> passed{{"subclass", kWmClose, 0},
                                   {"subclass", kWmSysCommand, kScClose},
                                   {"subclass", kWmClose, 0},
                                   {"subclass", kWmQueryEndSession, 0}};
    EXPECT_EQ(seen(), refuse ? kept : passed);
  }
}

TEST_F(AdoptedWindow, TheWindowGoesWithItsWidget) {
  delete main_.data();
  EXPECT_FALSE(is_window(window_));
  // Deleting the widget does not ask to close first; the chain sees the destruction alone.
  EXPECT_EQ(seen(), (std::vector<Seen>{{"subclass", kWmDestroy, 0}}));
}

}  // namespace
}  // namespace platform::ui
