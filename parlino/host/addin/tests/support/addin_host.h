// The add-in in the real host for tests: a Windows directory of its own whose settings point
// at the real data sets, a wordhost session loading libparlino.so from the build's start-up
// directory, a document, and the lookup window's controls as a person reaches them.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/types.h"
#include "testing/temp_dir.h"
#include "wordhost/document_window.h"
#include "wordhost/host_language.h"
#include "wordhost/host_session.h"

namespace parlino::addin::testing {

class AddinHost {
 public:
  enum class TranslationList { configured, unset };
  // language: the host's; uiLanguage: the "Language" setting ("" leaves it unset); the
  // "TranslateFile" setting names translationListPath() or is left unset.
  explicit AddinHost(wordhost::HostLanguage language = wordhost::HostLanguage::english,
                     const std::string& uiLanguage = "", TranslationList list = TranslationList::configured);
  ~AddinHost();
  // Ends the host session and starts the next one over the same configuration and settings,
  // as a person quits the word processor and starts it again.
  void Restart();

  wordhost::HostSession& session() { return *session_; }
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

  // The lookup window (none when it is not open) and its controls.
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
  // Runs `script` on the next modal dialog over the lookup window (a notice, a question, the
  // options) once its loop runs; a dialog still open afterwards gets Escape, then is ended
  // with -99. Nothing happens when no such dialog comes within a few event rounds.
  void WhenModalRuns(std::function<void(platform::ui::Window dialog)> script);

 private:
  void StartSession();

  parlino::testing::TempDir directory_;
  wordhost::SessionOptions options_;
  std::unique_ptr<wordhost::HostSession> session_;
  wordhost::DocumentWindow* document_ = nullptr;
};

}  // namespace parlino::addin::testing
