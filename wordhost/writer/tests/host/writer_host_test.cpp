// The add-in served from Writer, end to end: wordhost's Writer host loads libparlino.so on
// the real data sets, puts its items into a headless Writer's menu, and Writer's menu command
// runs the add-in's command in our event loop. Writer's closing, quitting and dying close the
// lookup window first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <future>

#include "parlino/settings/shared_settings.h"
#include "platform/kernel/cp1252.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/headless_writer.h"
#include "support/ui_test_support.h"
#include "wordhost/writer/uno_text.h"
#include "wordhost/writer/writer_documents.h"
#include "wordhost/writer/writer_extension.h"
#include "wordhost/writer/writer_host.h"

namespace wordhost::writer {
namespace {

namespace uno = css::uno;
using platform::ui::Window;
using ::testing::HasSubstr;

constexpr int kKeywordField = 1008, kEntryPane = 1019;
constexpr auto kPatience = std::chrono::seconds(30);

// Handles our events until the condition holds or the patience is used up.
template <typename Condition>
bool pump_until(Condition condition) {
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.elapsed() > std::chrono::milliseconds(kPatience).count()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Runs a call into Writer on a thread of its own, as Writer's own user interface would close
// or quit, while our event loop goes on; true when it returned.
template <typename Call>
bool from_writer_side(Call call) {
  std::future<void> done = std::async(std::launch::async, call);
  return pump_until([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
}

Window lookup_window() {
  const Window dialog = platform::ui::testing::newest_dialog();
  return platform::ui::is_window(dialog) ? dialog : Window::none;
}

class WriterHostSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PARLINO_WINDIR", writer_.dir().file("windows").c_str(), 1);
    parlino::settings::WriteDictionaryDirectory(PARLINO_ADDIN_DATA);
    pipe_ = "parlino_test_host_" + std::to_string(::getpid());
    ::setenv(kCommandPipeVariable, pipe_.c_str(), 1);  // the Basic in Writer sends there
    WriterHostOptions options;
    options.session.configuration_path = QString::fromStdString(writer_.dir().file("wordhost.ini"));
    options.session.startup_directory = QStringLiteral(PARLINO_STARTUP_DIR);
    options.session.proofing.forms_directory = WORDHOST_FORMS_DIR;
    options.session.language = HostLanguage::english;
    options.writer = writer_.options();
    options.command_pipe = pipe_;
    options.extension_path = writer_.dir().file("parlino.oxt");
    options.hidden_documents = true;
    std::string error;
    host_ = WriterHost::start(options, error);
    ASSERT_TRUE(host_) << error;
    QObject::connect(host_.get(), &WriterHost::writer_gone, [this](const QString& reason, bool lost) {
      gone_ = {reason.toStdString(), lost};
    });
    EXPECT_TRUE(host_->load_addins().empty());
  }
  void TearDown() override {
    if (lookup_window() != Window::none) platform::ui::send_message(lookup_window(), platform::ui::kWmClose);
    host_.reset();
    ::unsetenv("PARLINO_WINDIR");
  }

  // A document "I would like a big house." with the cursor in "house".
  uno::Reference<css::frame::XModel> open_house_document(const char* name) {
    const std::string path = writer_.dir().file(name);
    testing::make_document(host_->documents().session(), path, "I would like a big house.");
    EXPECT_EQ(host_->documents().open_document(QString::fromStdString(path)), kHostOk);
    EXPECT_TRUE(host_->documents().move(DocumentMove::word_right, 5));
    return host_->documents().active_model();
  }

  // Picks "Dictionary English/German" from Writer's Parlino menu as a click would.
  void pick_dictionary_command(const uno::Reference<css::frame::XModel>& document) {
    testing::dispatch(host_->documents().session(), document->getCurrentController()->getFrame(),
                      command_url("DictionaryEnglish").c_str());
    ASSERT_TRUE(pump_until([] { return lookup_window() != Window::none; })) << "no lookup window";
  }

  testing::HeadlessWriter writer_;
  std::string pipe_;
  std::unique_ptr<WriterHost> host_;
  std::optional<std::pair<std::string, bool>> gone_;
};

std::string control_text(int id) {
  return platform::cp1252_to_utf8(platform::ui::window_text(platform::ui::dialog_item(lookup_window(), id)));
}

TEST_F(WriterHostSession, TheMenuCommandLooksUpTheWordAtTheCursorAndClosingTheDocumentClosesItFirst) {
  const auto document = open_house_document("house.odt");
  ASSERT_TRUE(document.is());
  pick_dictionary_command(document);
  EXPECT_EQ(platform::ui::window_text(lookup_window()), "Parlino V1.3 English/German");
  EXPECT_EQ(control_text(kKeywordField), "house");
  EXPECT_THAT(control_text(kEntryPane), HasSubstr("Haus"));
  platform::ui::testing::save_shot(lookup_window(), "writer_lookup");
  // A top-level window of ours that stays above Writer's.
  QWidget* shown = platform::ui::testing::widget(lookup_window());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isWindow());
  ASSERT_NE(shown->windowHandle(), nullptr);
  EXPECT_TRUE(shown->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

  // Writer's own close of the document waits until the lookup window is gone, so it is gone
  // when the close returns.
  ASSERT_TRUE(
      from_writer_side([&] { uno::Reference<css::util::XCloseable>(document, uno::UNO_QUERY_THROW)->close(true); }));
  EXPECT_EQ(lookup_window(), Window::none);
  EXPECT_FALSE(testing::find_document(host_->documents().session(), writer_.dir().file("house.odt")).is());
  EXPECT_FALSE(gone_);

  // Again over a second document; quitting Writer closes the window first, and the host says so.
  pick_dictionary_command(open_house_document("second.odt"));
  ASSERT_TRUE(from_writer_side([&] { host_->documents().session().bridge().desktop()->terminate(); }));
  EXPECT_EQ(lookup_window(), Window::none);
  ASSERT_TRUE(pump_until([&] { return gone_.has_value(); }));
  EXPECT_EQ(*gone_, std::make_pair(std::string("Writer was closed"), false));
}

TEST_F(WriterHostSession, WriterKilledWhileTheLookupWindowIsOpenIsReportedAndTheWindowCloses) {
  pick_dictionary_command(open_house_document("house.odt"));
  const pid_t pid = host_->documents().session().writer_pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ASSERT_TRUE(pump_until([&] { return gone_.has_value(); }));
  EXPECT_EQ(*gone_, std::make_pair(std::string("Writer went away"), true));
  EXPECT_EQ(lookup_window(), Window::none);
  // The add-in's host calls are answered (with nothing) and return at once.
  EXPECT_FALSE(host_->documents().has_document());
  EXPECT_TRUE(host_->documents().selected_text().isEmpty());
}

TEST_F(WriterHostSession, TheAddinsItemsAreInWritersParlinoMenu) {
  const auto document = open_house_document("house.odt");
  ASSERT_TRUE(document.is());
  const auto items = testing::addon_menu_titles(host_->documents().session());
  EXPECT_EQ(items, (std::vector<std::string>{"~Parlino", "Dictionary ~English/German", "Dictionary ~German/English"}));
  // The three buttons' faces, pasted by the add-in, are Writer's pictures of its toolbar buttons.
  for (const char* face : {"face1", "face2", "face3"}) {
    const auto images = testing::configuration_node(
        host_->documents().session(),
        std::string("/org.openoffice.Office.Addons/AddonUI/Images/org.parlino.writer.") + face + "/UserDefinedImages");
    const auto bitmap = images->getByName("ImageSmall").get<uno::Sequence<sal_Int8>>();
    ASSERT_GT(bitmap.getLength(), 54) << face;
    EXPECT_EQ(bitmap[0], 'B') << face;
    EXPECT_EQ(bitmap[1], 'M') << face;
  }
}

}  // namespace
}  // namespace wordhost::writer
