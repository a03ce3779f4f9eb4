// The add-in in the real host for tests: a Windows directory of its own whose settings point
// at the real data sets, a wordhost session loading libparlino.so from the build's start-up
// directory, a document, and the lookup window's controls as a person reaches them.
#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/types.h"
#include "testing/temp_dir.h"
#include "wordhost/document_window.h"
#include "wordhost/host_language.h"
#include "wordhost/host_session.h"

namespace parlino::addin::testing {

// While it lives, runs `script` once on the next dialog that opens (polled, so that it is
// found inside the loops of pop-up menus and other dialogs too); a dialog the script leaves
// open is then ended with -99, so that no test can hang.
class NextDialog {
 public:
  explicit NextDialog(std::function<void(platform::ui::Window dialog)> script);
  ~NextDialog();
  NextDialog(const NextDialog&) = delete;
  NextDialog& operator=(const NextDialog&) = delete;
  bool ran() const { return ran_; }

 private:
  std::unique_ptr<QTimer> timer_;
  bool ran_ = false;
};

// A NextDialog for the add-in's notices and questions: the text into `text`, then OK (Yes).
std::unique_ptr<NextDialog> ConfirmNextMessage(std::string& text);

class AddinHost {
 public:
  enum class TranslationList { configured, unset };
  // language: the host's; uiLanguage: the "Language" setting ("" leaves it unset); the
  // "TranslateFile" setting names translationListPath() or is left unset.
  explicit AddinHost(wordhost::HostLanguage language = wordhost::HostLanguage::english,
                     const std::string& uiLanguage = "", TranslationList list = TranslationList::configured);
  // The host as it starts over an installation: the Windows directory's settings as setup
  // left them, the add-ins of the start-up directory they name.
  struct Installed {
    std::string windowsDirectory;
  };
  explicit AddinHost(const Installed& installation);
  ~AddinHost();
  // Ends the host session and starts the next one over the same configuration and settings,
  // as a person quits the word processor and starts it again.
  void Restart();

  wordhost::HostSession& session() { return *session_; }
  // The add-ins that did not load at start, "file: reason" each.
  const std::vector<QString>& LoadFailures() const { return loadFailures_; }
  wordhost::MainWindow& window() { return session_->window(); }
  const parlino::testing::TempDir& directory() const { return directory_; }
  std::string translationListPath() const { return directory_.file("tralate.txt"); }

  // Points the dictionary directory at a copy of the English/German data set of the test's
  // own (the entry texts are shared, being only read), for tests that save or add entries.
  void UseOwnDataSet();

  // A new document holding text (UTF-8) with the insertion point before `at`'s first match.
  wordhost::DocumentWindow* OpenDocument(const QString& text, const QString& at);
  QString DocumentText() const;
  // Triggers the Tools menu item with this text, as a click on it would.
  bool PickMenuItem(const QString& menu, const QString& item);

  // The lookup window (the dialog holding the focus, else the newest dialog; none when
  // there is none) and its controls.
  platform::ui::Window Dialog() const;
  platform::ui::Window Control(int id) const;
  std::string ControlText(int id) const;  // cp1252
  QString ControlTextUtf8(int id) const;
  // The list's rows as the list holds them (the text of each row's item data).
  std::vector<std::string> ListRows() const;
  int ListSelection() const;
  void Click(int id, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void TypeInField(const std::string& utf8);
  // Clicks a row of the keyword list with the mouse, modifiers held.
  void ClickListRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Types at the end of the entry pane's text.
  void TypeInPane(const std::string& utf8);

 private:
  void Start(const QString& startupDirectory, wordhost::HostLanguage language);
  void Launch();

  parlino::testing::TempDir directory_;
  wordhost::SessionOptions options_;
  std::unique_ptr<wordhost::HostSession> session_;
  wordhost::DocumentWindow* document_ = nullptr;
  std::vector<QString> loadFailures_;
};

}  // namespace parlino::addin::testing
