// setup on screen (Qt's offscreen platform): the dialogs in both languages, and whole
// installations clicked through as a person would.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "dialog_script.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/file_services.h"
#include "platform/ui/accelerators.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit_case.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "setup/core/copy_dialog.h"
#include "setup/core/directory_dialog.h"
#include "setup/core/disk_prompt.h"
#include "setup/core/setup_texts.h"
#include "setup/core/welcome_dialog.h"
#include "setup/dialogs/setup_procedures.h"
#include "setup/dialogs/setup_resources.h"
#include "setup/dialogs/window_shell.h"
#include "support/installation_fixture.h"
#include "support/ui_test_support.h"

namespace setup::dialogs {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
using testing::click;
using testing::DialogScript;
using testing::Step;

// Binary mode keeps the bytes as they are for the comparison. A file that cannot be opened gives
// an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string shot_name(std::string_view dialog, SetupLanguage language) {
  return "setup_" + std::string(dialog) + (language == SetupLanguage::german ? "_de" : "_en");
}

// Adds setup's templates and icons to the installation fixture, which supplies the state, the
// disks and the directories that the tests use.
class SetupDialogs : public setup::testing::InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    register_setup_templates();
    register_setup_icons();
  }
  void TearDown() override {
    // Lets waiting events run while the fixture's files and state still exist.
    ui::testing::pump();
    InstallationTest::TearDown();
  }
  // Whether the dialog's control lies inside its client area, whole.
  static void expect_inside(ui::Window dialog, int id) {
    const ui::Window item = ui::dialog_item(dialog, id);
    // The assertion leaves only this helper, not the calling test, and keeps the missing control
    // from being used below.
    ASSERT_NE(item, ui::Window::none) << id;
    const QRect placed = ui::testing::widget(item)->geometry();
    const ui::Rect client = ui::client_rect(dialog);
    EXPECT_GE(placed.left(), 0) << id;
    EXPECT_GE(placed.top(), 0) << id;
    EXPECT_LE(placed.right(), client.right) << id;
    EXPECT_LE(placed.bottom(), client.bottom) << id;
  }
  static void expect_help_disabled(ui::Window dialog) {
    EXPECT_FALSE(ui::is_window_enabled(ui::dialog_item(dialog, kIdHelp)));
  }
};

// Opens every dialog once per language and saves a picture of each. The steps of a script must
// stand in the order of the shell calls below it, because each call blocks until its step has
// closed the dialog.
TEST_F(SetupDialogs, EachDialogInBothLanguagesAsItIsShown) {
  std::vector<std::string> shots;
  {
    // A block of its own, so that this script is destroyed, and checked for steps left over,
    // before the next one starts.
    WindowShell shell(ui::Window::none);
    DialogScript script({{"Morvenhal Wörterbuch/Dictionary", [&](ui::Window d) {
                            EXPECT_EQ(ui::dialog_item_text(d, kQuestionText, 300), std::string(kLanguageQuestion));
                            shots.push_back(ui::testing::save_shot(d, "setup_chooselang"));
                            click(d, kIdCancel);
                          }}});
    // The shell returns the button's id, and kIdCancel is the English button.
    EXPECT_EQ(shell.choose_language(kLanguageQuestion), kIdCancel);
  }
  // Shell and script are made anew in each pass, so a step left over is reported in the pass it
  // belongs to.
  for (const SetupLanguage language : {SetupLanguage::german, SetupLanguage::english}) {
    const bool german = language == SetupLanguage::german;
    // The dialog logic takes its language from the state, the shell from its argument; both must
    // agree.
    state.language = language;
    WindowShell shell(ui::Window::none);
    DialogScript script({
        {german ? "Morvenhal Wörterbuch-Setup" : "Morvenhal Dictionary Setup",
         [&](ui::Window d) {
           for (int id : {kMainText, kIdOk, kIdQuit, kIdHelp}) expect_inside(d, id);
           expect_help_disabled(d);
           shots.push_back(ui::testing::save_shot(d, shot_name("welcome", language)));
           click(d, kIdOk);
         }},
        {german ? "Morvenhal Wörterbuch Setup" : "Morvenhal Dictionary Setup",
         [&](ui::Window d) {
           // The proposed path is compared in capitals because the field has kEsUppercase.
           EXPECT_EQ(ui::dialog_item_text(d, kDirectoryEdit, 300),
                     ui::apply_edit_case(ui::kEsUppercase, root.file("winword") + "\\PARLINO"));
           // Holds only if MAININITSETUP returns 0 after setting the focus.
           EXPECT_EQ(ui::focus_window(), ui::dialog_item(d, kDirectoryEdit));
           expect_help_disabled(d);
           shots.push_back(ui::testing::save_shot(d, shot_name("directory", language)));
           // Set directly rather than typed; the next test types it key by key.
           ui::set_dialog_item_text(d, kDirectoryEdit, install_dir());
           click(d, kIdOk);
         }},
        {german ? "Morvenhal Wörterbuch Setup" : "Morvenhal Dictionary Setup",
         [&](ui::Window d) {
           // The source was put into the state by the welcome dialog, so this also checks the
           // hand-over between the two.
           EXPECT_EQ(ui::dialog_item_text(d, kSourceText, 300), disk('1'));
           expect_help_disabled(d);
           shots.push_back(ui::testing::save_shot(d, shot_name("copy", language)));
           click(d, kIdQuit);
         }},
        {german ? "Diskettenanforderung" : "Disks",
         [&](ui::Window d) {
           // This is the label given to DiskPrompt below and not the template's "PARLINO 1/1", so
           // on_init has replaced it.
           EXPECT_EQ(ui::dialog_item_text(d, kDiskLabelText, 300), "PARLINO 2/2");
           // 110 is the id of the fixed instruction text, which the template also gives as a plain
           // number.
           for (int id : {110, kDiskLabelText, kDiskDirectoryEdit, kIdOk, kIdCancel, kIdHelp}) expect_inside(d, id);
           shots.push_back(ui::testing::save_shot(d, shot_name("disk_prompt", language)));
           click(d, kIdCancel);
         }},
        {german ? "Morvenhal Wörterbuch" : "Morvenhal Dictionary",
         [&](ui::Window d) {
           expect_help_disabled(d);
           shots.push_back(ui::testing::save_shot(d, shot_name("message", language)));
           click(d, kIdOk);
         }},
    });
    // The welcome, directory and copy logic share one state, and each uses what the one before it
    // stored, so the order matters.
    WelcomeDialog welcome(state, "");
    EXPECT_EQ(shell.run_welcome(language, welcome), 1);
    DirectoryDialog directory(state, shell);
    EXPECT_EQ(shell.run_directory_dialog(language, directory), 1);
    CopyDialog copy(state, shell);
    // Quit ends the dialog before anything is copied, so no disk prompt appears here and the next
    // lines open one directly.
    EXPECT_EQ(shell.run_copy_dialog(language, copy), kCopyQuit);
    DiskPrompt prompt(state, "PARLINO 2/2", '2', "deueng.at_");
    EXPECT_EQ(shell.run_disk_prompt(language, prompt), kIdCancel);
    // Joins two of setup's own texts, so the message box is shown with a filled-in file name and
    // directory.
    const std::string text = fill_in(kSourceUnreadable.in(language), {"engdeu.at_", disk('1')}) +
                             std::string(kInstallationCancelledLine.in(language));
    EXPECT_EQ(shell.show_message(language, text, kNoHelp), 1);
  }
  // 11 pictures: the language question and five dialogs in each of two languages.
  for (const std::string& shot : shots) EXPECT_TRUE(fs::exists(shot)) << shot;
}

// Goes through a German installation from the language question to the success message, with a
// first OK at the disk prompt while the second disk is missing.
TEST_F(SetupDialogs, AWholeInstallationClickedThroughWaitsForTheSecondDisk) {
  std::vector<std::string> messages;
  std::string typed_directory;
  DialogScript script({
      {"Morvenhal Wörterbuch/Dictionary", [](ui::Window d) { click(d, kIdOk); }},
      {"Morvenhal Wörterbuch-Setup", [](ui::Window d) { ui::testing::press_key(d, Qt::Key_Return); }},
      {"Morvenhal Wörterbuch Setup",
       [&](ui::Window d) {
         const ui::Window edit = ui::dialog_item(d, kDirectoryEdit);
         // Empties the proposed path first, as the typed text would otherwise be added to it.
         ui::set_window_text(edit, "");
         ui::testing::type_text(edit, install_dir());
         // Read back from the field, since typing turns it into capitals; the checks below need
         // the path as setup sees it.
         typed_directory = ui::window_text(edit);
         click(d, kIdOk);
       }},
      {"Morvenhal Wörterbuch Setup", [](ui::Window d) { click(d, kIdOk); }},
      {"Diskettenanforderung",
       [this](ui::Window d) {
         ui::set_dialog_item_text(d, kDiskDirectoryEdit, disk('2'));
         click(d, kIdOk);  // the disk is not there yet: the prompt stays
       }},
      {"Diskettenanforderung",
       [this](ui::Window d) {
         // The dialog is still the one from the step before. It already carries the script's mark,
         // so this step needs the true at its end; without it the script would wait for a new
         // dialog and finally close this one as stray.
         EXPECT_TRUE(ui::is_window(d));
         insert_second_disk();
         click(d, kIdOk);
       },
       true},
      {"Morvenhal Wörterbuch",
       [&](ui::Window d) {
         messages.push_back(ui::dialog_item_text(d, kQuestionText, 1024));
         click(d, kIdOk);
       }},
  });
  // Blocks until setup has ended, while the script above answers the dialogs from its timer.
  EXPECT_EQ(run_setup_with_windows(""), 0);

  EXPECT_TRUE(script.finished());
  EXPECT_EQ(typed_directory, ui::apply_edit_case(ui::kEsUppercase, install_dir()));
  // Exactly one message, so no error box appeared on the way.
  EXPECT_EQ(messages, std::vector<std::string>{std::string(kInstallationSucceeded.german)});
  // The typed path is in capitals, so it is resolved to the directory that really exists before
  // files are opened.
  const std::string installation = platform::resolve_path(typed_directory);
  // Files with destination '0' are looked for in the chosen directory, the others where
  // installed_path puts them. The comparison with the original bytes shows that unpacking changed
  // nothing.
  for (const setup::testing::OriginalFile& file : originals) {
    SCOPED_TRACE(file.name);
    const std::string path =
        file.destination == '0' ? installation + "/" + file.name : installed_path(file, root.file("winword/START"));
    EXPECT_EQ(read_file(path), file.bytes);
  }
  EXPECT_EQ(settings("Morvenhal", "Language"), "GERMAN");
  // The setting holds the path as it stood in the field, in capitals, not the resolved one.
  EXPECT_EQ(settings("Morvenhal", "PARLINO-ED"), typed_directory);
}

// The same course in English, ended at the disk prompt by Escape in its edit field, which has to
// act like the Cancel button.
TEST_F(SetupDialogs, CancelAtTheDiskPromptEndsWithItsMessageAndNoSettings) {
  std::vector<std::string> messages;
  DialogScript script({
      {"Morvenhal Wörterbuch/Dictionary", [](ui::Window d) { click(d, kIdCancel); }},
      {"Morvenhal Dictionary Setup", [](ui::Window d) { click(d, kIdOk); }},
      {"Morvenhal Dictionary Setup",
       [this](ui::Window d) {
         ui::set_dialog_item_text(d, kDirectoryEdit, install_dir());
         click(d, kIdOk);
       }},
      {"Morvenhal Dictionary Setup", [](ui::Window d) { click(d, kIdOk); }},
      {"Disks", [](ui::Window d) { ui::testing::press_key(ui::dialog_item(d, kDiskDirectoryEdit), Qt::Key_Escape); }},
      {"Morvenhal Dictionary",
       [&](ui::Window d) {
         messages.push_back(ui::dialog_item_text(d, kQuestionText, 1024));
         click(d, kIdOk);
       }},
  });
  // Cancelling is not an error for the caller: the result is 0, as after a complete installation.
  EXPECT_EQ(run_setup_with_windows(""), 0);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(messages, std::vector<std::string>{"The Installation was cancelled!"});
  // "<missing>" is what the fixture reports for a setting that does not exist, so the directory
  // was not recorded.
  EXPECT_EQ(settings("Morvenhal", "PARLINO-ED"), "<missing>");
  // What was unpacked from the first disk before the prompt stays on the drive after the cancel.
  EXPECT_TRUE(fs::exists(platform::resolve_path(ui::apply_edit_case(ui::kEsUppercase, install_dir())) + "/engdeu.atx"));
}

// The main window's procedure behind a recorder of its commands; a posted message runs the
// test's keys inside the loop.
constexpr ui::Message kRunKeys = ui::kWmUser + 1;
// These are globals because a window procedure is a plain function and cannot capture the test's
// variables.
ui::WindowProcedure g_main_procedure = nullptr;
std::vector<std::pair<ui::WParam, std::uint32_t>> g_main_commands;
// Must be filled before kRunKeys is delivered, since calling an empty function throws. It refers
// to locals of the test and is run only inside that test's loop.
std::function<void()> g_keys;

// Records and then passes every message on, so the real procedure still sees the commands and the
// window behaves as usual.
ui::LResult recording_main_window(ui::Window window, ui::Message message, ui::WParam word, ui::LParam value) {
  if (message == ui::kWmCommand) g_main_commands.emplace_back(word, ui::high_word(value));
  if (message == kRunKeys) g_keys();
  return ui::call_window_procedure(g_main_procedure, window, message, word, value);
}

TEST_F(SetupDialogs, F3InTheLoopWithSetupAccIsCommandThreeWhichNothingHandles) {
  register_setup_accelerators();
  // The class may already exist from another test in the same program. Registering it again then
  // fails, and a known procedure is accepted instead.
  ASSERT_TRUE(ui::register_window_class(kMainWindowClass, MAINWNDPROC) ||
              ui::registered_class_procedure(kMainWindowClass) != nullptr);
  const ui::Window main_window =
      ui::create_window(kMainWindowClass, kMainWindowCaption, ui::kWsPopup, {0, 0, 100, 100}, ui::Window::none, 0);
  // Returns MAINWNDPROC as the previous procedure, which the recorder needs in order to pass
  // messages on.
  g_main_procedure = ui::set_window_procedure(main_window, recording_main_window);
  g_main_commands.clear();
  // A modeless message dialog to type into: a modal one's own loop would translate nothing.
  MessageRequest request{"F3", kNoHelp};
  const ui::Window typed_into =
      ui::create_dialog(template_name(SetupDialog::message, SetupLanguage::german), ui::Window::none, MSGHILFEBOX,
                        reinterpret_cast<ui::LParam>(&request));
  ASSERT_NE(typed_into, ui::Window::none);
  // The template has no visible style, and create_dialog, unlike a modal call, leaves showing it
  // to the caller.
  ui::show_window(typed_into, true);
  bool alive_after_f3 = false;
  g_keys = [&] {
    // The key goes to a button of the other window, yet its command must arrive at the main
    // window, which is the one given to the loop with the table.
    ui::testing::press_key(ui::dialog_item(typed_into, kIdOk), Qt::Key_F3);
    // Taken before the two windows are closed, to show that F3 itself closed neither.
    alive_after_f3 = ui::is_window(main_window) && ui::is_window(typed_into);
    ui::destroy_window(typed_into);
    // Ends the loop: closing destroys the main window, and its kWmDestroy posts the quit. Without
    // this line run_message_loop would not return.
    ui::post_message(main_window, ui::kWmClose);
  };
  // Posted before the loop starts, so the keys are pressed once it is running and translating
  // accelerators.
  ui::post_message(main_window, kRunKeys);
  // The table was registered as "SETUPACC" and is found under "SetupAcc", so its name is looked up
  // without regard to case.
  EXPECT_EQ(ui::run_message_loop(main_window, ui::load_accelerators("SetupAcc")), 0);
  EXPECT_TRUE(alive_after_f3);
  // One command only: 3 from F3, with 1 in the high word, which marks an accelerator where a
  // button click has 0.
  EXPECT_EQ(g_main_commands, (std::vector<std::pair<ui::WParam, std::uint32_t>>{{kF3Command, 1}}));
  EXPECT_FALSE(ui::is_window(main_window));
}

// Follows the path from kWmClose through the default procedure to kWmDestroy, whose quit code 0 is
// what the loop returns.
TEST_F(SetupDialogs, TheMainWindowEndsTheLoopWhenDestroyed) {
  // The result is not checked, because the class may be registered already; the assertion on the
  // created window covers both cases.
  ui::register_window_class(kMainWindowClass, MAINWNDPROC);
  const ui::Window main_window =
      ui::create_window(kMainWindowClass, kMainWindowCaption, ui::kWsPopup, {0, 0, 100, 100}, ui::Window::none, 0);
  ASSERT_NE(main_window, ui::Window::none);
  EXPECT_EQ(ui::window_text(main_window), "Installationsprogramm");
  // The window is created without a visible style and never shown; it only receives messages.
  EXPECT_FALSE(ui::is_window_visible(main_window));
  ui::post_message(main_window, ui::kWmClose);
  EXPECT_EQ(ui::run_message_loop(), 0);
  EXPECT_FALSE(ui::is_window(main_window));
}

}  // namespace
}  // namespace setup::dialogs
