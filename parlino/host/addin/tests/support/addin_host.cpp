/*
 * Runs the word host with the add-in loaded and drives it as a user would, through menus, mouse
 * and keys. A constructor points PARLINO_WINDIR at a settings directory, then Start fills the
 * options and Launch creates the session; Restart repeats only the last step. Dialog() finds the
 * window that Control and the typing, clicking and reading helpers work on, so these need the
 * lookup window to be open. Actions pump the event loop before they return, which lets a test
 * check the result at once. NextDialog handles dialogs that appear while such a call is still
 * running.
 */
#include "support/addin_host.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "parlino/engine/keyword_list.h"
#include "parlino/settings/shared_settings.h"
#include "parlino/ui/window_settings.h"
#include "platform/kernel/cp1252.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"
#include "wordhost/workspace.h"

namespace parlino::addin::testing {

using namespace platform::ui;

// Polls for a dialog other than the one that was newest at construction, so it must be created
// before the step that opens the dialog. If none appears, the script does not run and ran_ is not
// set.
NextDialog::NextDialog(std::function<void(Window dialog)> script) : timer_(std::make_unique<QTimer>()) {
  constexpr int kPollMs = 10;
  const Window before = platform::ui::testing::newest_dialog();
  QObject::connect(timer_.get(), &QTimer::timeout, [this, before, script] {
    const Window dialog = platform::ui::testing::newest_dialog();
    if (dialog == Window::none || dialog == before) return;
    // Stopped before the script runs, because a script that pumps events would otherwise let the
    // timer fire again and start it a second time.
    timer_->stop();
    ran_ = true;
    script(dialog);
    // Ends a dialog the script left open, so that a call waiting for it can return. If another
    // dialog lies on top, this one is left alone.
    if (is_window(dialog) && platform::ui::testing::newest_dialog() == dialog) end_dialog(dialog, -99);
  });
  timer_->start(kPollMs);
}

// Defined here, where QTimer is a complete type, as unique_ptr needs that to delete it. Deleting
// the timer also ends the polling.
NextDialog::~NextDialog() = default;

// The caller must keep the returned object until the message has been shown, and `text` must live
// as long. It is held by pointer because the timer's handler captures the object's address.
std::unique_ptr<NextDialog> ConfirmNextMessage(std::string& text) {
  return std::make_unique<NextDialog>([&text](Window box) {
    text = window_text(dialog_item(box, 1017));
    send_message(box, kWmCommand, kIdOk, 0);
  });
}

AddinHost::AddinHost(wordhost::HostLanguage language, const std::string& uiLanguage, TranslationList list) {
  // Set before the settings are written so that they land in this host's own directory, and all of
  // them are written before Start loads the add-ins.
  setenv("PARLINO_WINDIR", directory_.path().c_str(), 1);
  settings::WriteDictionaryDirectory(PARLINO_ADDIN_DATA);
  if (list == TranslationList::configured) {
    settings::WriteSetting(settings::kSettingsSection, ui::kKeyTranslateFile, translationListPath());
  }
  if (!uiLanguage.empty()) settings::WriteSetting(settings::kSettingsSection, settings::kKeyLanguage, uiLanguage);
  Start(QStringLiteral(PARLINO_STARTUP_DIR), language);
}

// Writes no settings, since the installation's own are to be used; only the host's configuration
// file still goes into directory_.
AddinHost::AddinHost(const Installed& installation) {
  setenv("PARLINO_WINDIR", installation.windowsDirectory.c_str(), 1);
  Start(wordhost::configured_startup_directory(), wordhost::HostLanguage::english);
}

void AddinHost::Start(const QString& startupDirectory, wordhost::HostLanguage language) {
  options_.configuration_path = QString::fromStdString(directory_.file("wordhost.ini"));
  options_.startup_directory = startupDirectory;
  options_.proofing.forms_directory = WORDHOST_FORMS_DIR;
  options_.language = language;
  Launch();
}

void AddinHost::Launch() {
  session_ = std::make_unique<wordhost::HostSession>(options_);
  session_->window().show();
  loadFailures_ = session_->load_addins();
  platform::ui::testing::pump();
}

// document_ is cleared first because it points into the session about to go. The options and the
// settings directory are kept, so the new session finds what the old one saved.
void AddinHost::Restart() {
  document_ = nullptr;
  session_.reset();
  platform::ui::testing::pump();
  Launch();
}

// The session ends while PARLINO_WINDIR is still set, so anything the add-in reads or writes on
// unloading uses the same directory.
AddinHost::~AddinHost() {
  session_.reset();
  platform::ui::testing::pump();
  unsetenv("PARLINO_WINDIR");
}

void AddinHost::UseOwnDataSet() {
  namespace fs = std::filesystem;
  const fs::path source = PARLINO_ADDIN_DATA;
  const fs::path copy = directory_.file("data");
  fs::create_directories(copy);
  // These two files are copied so that changes stay out of the shared data, while engdeu.atx is
  // only linked. A second call for the same host would throw, as the files already exist.
  for (const char* written : {"engdeu.idx", "atxoffe.dat"}) fs::copy_file(source / written, copy / written);
  fs::create_symlink(source / "engdeu.atx", copy / "engdeu.atx");
  settings::WriteDictionaryDirectory(copy.string());
}

wordhost::DocumentWindow* AddinHost::OpenDocument(const QString& text, const QString& at) {
  document_ = window().workspace().add_document();
  document_->setPlainText(text);
  QTextCursor cursor = document_->textCursor();
  // Puts the caret before the first occurrence of `at`, which must occur in the text. "ouse" in "a
  // big house" gives position 7, inside the word and just after its "h".
  cursor.setPosition(static_cast<int>(text.indexOf(at)));
  document_->setTextCursor(cursor);
  document_->setFocus();
  platform::ui::testing::pump();
  return document_;
}

QString AddinHost::DocumentText() const { return document_ != nullptr ? document_->toPlainText() : QString(); }

bool AddinHost::PickMenuItem(const QString& menu, const QString& item) {
  QMenu* found = window().menu_titled(menu);
  if (found == nullptr) return false;
  for (QAction* action : found->actions()) {
    // The text must match exactly, ampersand included. A disabled item counts as not found.
    if (action->text() == item && action->isEnabled()) {
      action->trigger();
      platform::ui::testing::pump();
      return true;
    }
  }
  return false;
}

// Climbs from the focused window to the nearest dialog around it, and takes the newest dialog when
// the focus lies in none.
Window AddinHost::Dialog() const {
  const Window focus = focus_window();
  for (Window w = focus; w != Window::none; w = parent_window(w)) {
    if (class_name(w) == kDialogClass) return w;
  }
  return platform::ui::testing::newest_dialog();
}

Window AddinHost::Control(int id) const { return dialog_item(Dialog(), id); }

std::string AddinHost::ControlText(int id) const { return window_text(Control(id)); }

QString AddinHost::ControlTextUtf8(int id) const {
  return QString::fromStdString(platform::cp1252_to_utf8(ControlText(id)));
}

std::vector<std::string> AddinHost::ListRows() const {
  const Window list = Control(1009);
  std::vector<std::string> rows;
  const LResult count = send_message(list, kLbGetCount);
  for (LResult row = 0; row < count; ++row) {
    const LParam data = send_message(list, kLbGetItemData, static_cast<WParam>(row));
    // Each row's item data is a pointer to its KeywordRow, so the text comes from the engine's row
    // and not from what the list displays.
    rows.push_back(reinterpret_cast<const engine::KeywordRow*>(data)->text);
  }
  return rows;
}

int AddinHost::ListSelection() const { return static_cast<int>(send_message(Control(1009), kLbGetCurSel)); }

void AddinHost::Click(int id, Qt::KeyboardModifiers modifiers) {
  auto* button = qobject_cast<QAbstractButton*>(platform::ui::testing::widget(Control(id)));
  // A control that is missing or no button is passed over silently, so tests have to check the
  // effect of the click.
  if (button != nullptr) QTest::mouseClick(button, Qt::LeftButton, modifiers);
  platform::ui::testing::pump();
}

void AddinHost::ClickListRow(int row, Qt::KeyboardModifiers modifiers) {
  auto* list = qobject_cast<QListWidget*>(platform::ui::testing::widget(Control(1009)));
  if (list == nullptr || list->item(row) == nullptr) return;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
  platform::ui::testing::pump();
}

void AddinHost::TypeInPane(const std::string& utf8) {
  const Window pane = Control(1019);
  set_focus(pane);
  // Ctrl+End moves the caret behind the existing text, so the pane is added to, whereas
  // TypeInField replaces.
  platform::ui::testing::press_key(pane, Qt::Key_End, Qt::ControlModifier);
  platform::ui::testing::type_text(pane, utf8);
  platform::ui::testing::pump();
}

void AddinHost::TypeInField(const std::string& utf8) {
  const Window field = Control(1008);
  set_window_text(field, "");
  set_focus(field);
  platform::ui::testing::type_text(field, utf8);
  platform::ui::testing::pump();
}

}  // namespace parlino::addin::testing
