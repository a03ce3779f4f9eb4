/*
 * Builds the main window and carries out its built-in menu commands on the workspace's active
 * document. Menu actions run lambdas that look up that document at the moment of use and do
 * nothing without one. Closing is guarded twice: the platform window procedure asks about all
 * documents, and an event filter on each document's subwindow asks about that one. Both end in
 * document_may_close, which relies on save_active to report whether the text was really written.
 */
#include "wordhost/main_window.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>

#include "platform/ui/messages.h"
#include "platform/ui/qt/adopt.h"
#include "platform/ui/window.h"
#include "wordhost/document_window.h"
#include "wordhost/word_finder.h"
#include "wordhost/workspace.h"

namespace wordhost {
namespace {

constexpr std::string_view kMainWindowClass = "WordHostMain";

// The end of the main window's procedure chain: a close or the end of the session first
// offers to save changed documents.
platform::ui::LResult main_window_procedure(platform::ui::Window window, platform::ui::Message message,
                                            platform::ui::WParam word, platform::ui::LParam value) {
  // The destructor sets this to zero; from then on messages go straight to the default procedure.
  auto* host = reinterpret_cast<MainWindow*>(platform::ui::user_data(window));
  const bool asks = message == platform::ui::kWmClose || message == platform::ui::kWmQueryEndSession;
  // Returning 0 keeps a close from the default procedure, and answers the end-of-session query
  // with a refusal.
  if (host != nullptr && asks && !host->documents_may_close()) return 0;
  return platform::ui::default_window_procedure(window, message, word, value);
}

// The class is registered first because the adoption names it; the user data then leads the static
// procedure back to this object.
platform::ui::Window adopt(MainWindow* window) {
  platform::ui::register_window_class(kMainWindowClass, main_window_procedure);
  platform::ui::Window adopted = platform::ui::adopt_widget(window, kMainWindowClass);
  platform::ui::set_user_data(adopted, reinterpret_cast<platform::ui::LParam>(window));
  return adopted;
}

}  // namespace

// configuration_ is loaded from the member path, not from the parameter, which has been moved from
// by then. This depends on configuration_path_ being declared before configuration_.
MainWindow::MainWindow(HostLanguage language, QString configuration_path, AddinRegistry& addins)
    : language_(language),
      configuration_path_(std::move(configuration_path)),
      configuration_(HostConfiguration::load(configuration_path_)),
      addins_(addins),
      workspace_(new Workspace(language, this)),
      position_label_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Wordhost"));
  setCentralWidget(workspace_);
  statusBar()->addPermanentWidget(position_label_);
  // The menus come before rebuild_menu_items, which looks them up by title and inserts new ones in
  // front of window_menu_.
  build_menus();
  build_find_bar();
  for (const Toolbar& toolbar : configuration_.toolbars) rebuild_toolbar(toolbar);
  rebuild_menu_items();
  connect(workspace_, &Workspace::insertion_point_changed, this, &MainWindow::update_status);
  // Puts the filter on each new subwindow, so that closing a single document also reaches
  // eventFilter.
  connect(workspace_, &Workspace::document_added, this,
          [this](QMdiSubWindow* window) { window->installEventFilter(this); });
  platform_window_ = adopt(this);
  resize(900, 650);
  update_status();
}

// The documents close while QWidget's destructor runs, and the platform window goes after it:
// by then neither may reach this window.
MainWindow::~MainWindow() {
  workspace_->disconnect(this);
  platform::ui::set_user_data(platform_window_, 0);
}

// Empty keys leave the action without a shortcut. With this window as the context object, the
// connection ends when the window does.
QAction* MainWindow::add_action(QMenu* menu, const QString& label, const QKeySequence& keys,
                                std::function<void()> run) {
  QAction* action = menu->addAction(label);
  action->setShortcut(keys);
  connect(action, &QAction::triggered, this, std::move(run));
  return action;
}

void MainWindow::build_menus() {
  build_file_menu();
  build_insert_menu();
  build_edit_menu();
  build_tools_menu();
  build_window_menu();
}

void MainWindow::build_file_menu() {
  QMenu* menu = menuBar()->addMenu(text("&Datei", "&File"));
  add_action(menu, text("&Neu", "&New"), QKeySequence::New, [this] { workspace_->add_document(); });
  add_action(menu, text("Ö&ffnen...", "&Open..."), QKeySequence::Open, [this] { open_with_dialog(); });
  add_action(menu, text("&Speichern", "&Save"), QKeySequence::Save, [this] { save_active(false); });
  add_action(menu, text("Speichern &unter...", "Save &As..."), QKeySequence::SaveAs, [this] { save_active(true); });
  // The subwindow's close event passes eventFilter, so unsaved changes are asked about there and
  // not here.
  add_action(menu, text("S&chließen", "&Close"), QKeySequence::Close, [this] { workspace_->closeActiveSubWindow(); });
  menu->addSeparator();
  add_action(menu, text("&Beenden", "E&xit"), QKeySequence::Quit, [this] { close(); });
}

void MainWindow::build_insert_menu() {
  QMenu* menu = menuBar()->addMenu(text("&Einfügen", "&Insert"));
  add_action(menu, text("&Datum und Uhrzeit", "Date and &Time"), {}, [this] {
    // Formats by the host's language rather than the system's locale, so the date matches the
    // menus.
    workspace_->insert_text(QLocale(language_ == HostLanguage::german ? QLocale::German : QLocale::English)
                                .toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
  });
  add_action(menu, text("D&atei...", "&File..."), {}, [this] { insert_file_with_dialog(); });
  add_action(menu, text("&Endnoten", "&Endnotes"), {}, [this] { insert_endnote(); });
}

void MainWindow::build_edit_menu() {
  QMenu* menu = menuBar()->addMenu(text("&Bearbeiten", "&Edit"));
  // Turns an editor method into a menu handler. The returned lambda copies the method pointer
  // because it outlives this call, and it fetches the active document on each trigger, so one
  // action serves whichever document is in front.
  auto on_document = [this](void (QPlainTextEdit::*edit)()) {
    return [this, edit] {
      if (DocumentWindow* document = workspace_->active_document()) (document->*edit)();
    };
  };
  add_action(menu, text("&Rückgängig", "&Undo"), QKeySequence::Undo, on_document(&QPlainTextEdit::undo));
  add_action(menu, text("&Wiederholen", "&Redo"), QKeySequence::Redo, on_document(&QPlainTextEdit::redo));
  menu->addSeparator();
  add_action(menu, text("&Ausschneiden", "Cu&t"), QKeySequence::Cut, on_document(&QPlainTextEdit::cut));
  add_action(menu, text("&Kopieren", "&Copy"), QKeySequence::Copy, on_document(&QPlainTextEdit::copy));
  add_action(menu, text("E&infügen", "&Paste"), QKeySequence::Paste, on_document(&QPlainTextEdit::paste));
  menu->addSeparator();
  add_action(menu, text("Alles &markieren", "Select &All"), QKeySequence::SelectAll,
             on_document(&QPlainTextEdit::selectAll));
  add_action(menu, text("&Suchen...", "&Find..."), QKeySequence::Find, [this] {
    find_bar_->show();
    find_field_->setFocus();
    // Selects the previous search text, so that typing replaces it while Enter repeats it.
    find_field_->selectAll();
  });
  add_action(menu, text("&Weitersuchen", "Find &Next"), QKeySequence::FindNext,
             [this] { workspace_->find(find_field_->text()); });
}

void MainWindow::build_tools_menu() {
  QMenu* menu = menuBar()->addMenu(text("E&xtras", "&Tools"));
  add_action(menu, text("&Wörter zählen", "&Word Count"), {}, [this] { show_word_count(); });
}

void MainWindow::build_window_menu() {
  // Kept as a member because add-in menus are inserted in front of it.
  window_menu_ = menuBar()->addMenu(text("&Fenster", "&Window"));
  add_action(window_menu_, text("&Nebeneinander", "&Tile"), {}, [this] { workspace_->tileSubWindows(); });
  add_action(window_menu_, text("Ü&berlappend", "&Cascade"), {}, [this] { workspace_->cascadeSubWindows(); });
}

void MainWindow::build_find_bar() {
  find_bar_ = new QToolBar(text("Suchen", "Find"), this);
  find_bar_->setObjectName(QStringLiteral("find bar"));
  find_bar_->addWidget(new QLabel(text("Suchen: ", "Find: "), find_bar_));
  find_field_ = new QLineEdit(find_bar_);
  find_bar_->addWidget(find_field_);
  addToolBar(Qt::BottomToolBarArea, find_bar_);
  find_bar_->hide();
  connect(find_field_, &QLineEdit::returnPressed, this, [this] {
    if (!workspace_->find(find_field_->text())) {
      statusBar()->showMessage(text("Nicht gefunden: %1", "Not found: %1").arg(find_field_->text()), 5000);
    }
  });
}

// Compares without '&' and without regard to case, so "datei" finds "&Datei". Titles are in the
// host's language: in a German host "File" does not match the built-in file menu. The '&' is
// removed from a copy of the text, so the label keeps it.
QMenu* MainWindow::menu_titled(const QString& title) const {
  for (QAction* action : menuBar()->actions()) {
    if (action->menu() != nullptr && action->text().remove(u'&').compare(title, Qt::CaseInsensitive) == 0) {
      return action->menu();
    }
  }
  return nullptr;
}

void MainWindow::open_with_dialog() {
  QString path =
      QFileDialog::getOpenFileName(this, text("Öffnen", "Open"), {},
                                   text("Textdateien (*.txt);;Alle Dateien (*)", "Text files (*.txt);;All files (*)"));
  // An empty path means the dialog was cancelled, which is no error and shows no message.
  if (!path.isEmpty() && workspace_->open_document(path) != kHostOk) report_unreadable_file(path);
}

// True only when the document was written. No active document, a cancelled dialog and a failed
// write all give false, and document_may_close then keeps the document open.
bool MainWindow::save_active(bool ask_for_name) {
  DocumentWindow* document = workspace_->active_document();
  if (document == nullptr) return false;
  QString path = document->path();
  // A document without a path is asked for a name even on a plain Save.
  if (ask_for_name || path.isEmpty()) {
    path = QFileDialog::getSaveFileName(this, text("Speichern unter", "Save As"), document->title() + ".txt");
    if (path.isEmpty()) return false;
  }
  if (document->save_as(path)) return true;
  QMessageBox::warning(this, windowTitle(),
                       text("Die Datei %1 konnte nicht gespeichert werden.", "Could not save the file %1.").arg(path));
  return false;
}

void MainWindow::insert_file_with_dialog() {
  QString path = QFileDialog::getOpenFileName(this, text("Datei einfügen", "Insert File"));
  if (!path.isEmpty() && workspace_->insert_file(path) != kHostOk) report_unreadable_file(path);
}

// Puts a marker at the insertion point and a matching note line at the end of the text. The number
// is one more than the count of lines that begin like "[1] ": with notes 1 and 2 present, the
// marker is "[3]" and the last line "[3] ".
void MainWindow::insert_endnote() {
  DocumentWindow* document = workspace_->active_document();
  if (document == nullptr) return;
  // The multiline option lets ^ match at each line start rather than only at the start of the
  // text; the trailing space is part of what makes a note line.
  static const QRegularExpression endnote_line(QStringLiteral("^\\[\\d+\\] "), QRegularExpression::MultilineOption);
  QString number = QString::number(document->toPlainText().count(endnote_line) + 1);
  QTextCursor cursor = document->textCursor();
  cursor.insertText(QStringLiteral("[%1]").arg(number));
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QStringLiteral("\n[%1] ").arg(number));
  // Moves the visible insertion point behind the new number, ready for the note's text.
  document->setTextCursor(cursor);
}

void MainWindow::show_word_count() {
  DocumentWindow* document = workspace_->active_document();
  if (document == nullptr) return;
  const QString content = document->toPlainText();
  int count = 0;
  // Begins before the first character, feeds each start found into the next call, and ends at a
  // negative result.
  for (int start = next_word_start(content, -1); start >= 0; start = next_word_start(content, start)) ++count;
  statusBar()->showMessage(text("%1 Wörter", "%1 words").arg(count), 10000);
}

void MainWindow::update_status() {
  DocumentWindow* document = workspace_->active_document();
  if (document == nullptr) {
    position_label_->clear();
    return;
  }
  QTextCursor cursor = document->textCursor();
  position_label_->setText(text("Zeile %1, Spalte %2", "Line %1, Column %2")
                               .arg(cursor.blockNumber() + 1)
                               .arg(cursor.positionInBlock() + 1));
}

void MainWindow::report_unreadable_file(const QString& path) {
  statusBar()->showMessage(text("Die Datei %1 kann nicht gelesen werden.", "Cannot read the file %1.").arg(path),
                           10000);
}

bool MainWindow::document_may_close(DocumentWindow* document) {
  // Null stands for a subwindow whose widget is not a DocumentWindow; there is nothing to save in
  // it.
  if (document == nullptr || !document->document()->isModified()) return true;
  for (QMdiSubWindow* window : workspace_->subWindowList()) {
    // save_active works on the active document, so the one being asked about must be brought to
    // the front first; otherwise Save could write another document.
    if (window->widget() == document) workspace_->setActiveSubWindow(window);
  }
  auto answer = QMessageBox::question(
      this, windowTitle(), text("Änderungen in %1 speichern?", "Save the changes to %1?").arg(document->title()),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  // Choosing Save is not enough: if the name dialog is cancelled or the write fails, the close is
  // refused as with Cancel.
  return answer == QMessageBox::Discard || (answer == QMessageBox::Save && save_active(false));
}

// Asks document by document and stops at the first refusal; what was saved before that stays
// saved.
bool MainWindow::documents_may_close() {
  for (QMdiSubWindow* window : workspace_->subWindowList()) {
    if (!document_may_close(qobject_cast<DocumentWindow*>(window->widget()))) return false;
  }
  return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QMdiSubWindow*>(watched);
  if (event->type() == QEvent::Close && window != nullptr &&
      !document_may_close(qobject_cast<DocumentWindow*>(window->widget()))) {
    // Ignoring the event tells its sender that the close was refused, and returning true keeps it
    // from the subwindow. Other events go on to the base class.
    event->ignore();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace wordhost
