// The document commands of the host call interface carried out in a running LibreOffice
// Writer: on its active text document, at its view cursor, with Writer's own word boundaries.
// The operations and their meaning are those of wordhost's document backend; text crosses as
// Unicode. When Writer goes away every operation does nothing (and has_document() is false)
// until reconnect().
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "wordhost/writer/writer_session.h"

namespace wordhost::writer {

enum class DocumentMove { word_left, word_right, line_up, line_down };

class WriterDocuments {
 public:
  // Documents opened or made here are hidden when hidden_documents is set (tests, benches).
  WriterDocuments(std::unique_ptr<WriterSession> session, bool hidden_documents);
  ~WriterDocuments();
  WriterDocuments(const WriterDocuments&) = delete;
  WriterDocuments& operator=(const WriterDocuments&) = delete;

  // False when no text document can take text: none open, the active one read-only, or
  // Writer gone.
  bool has_document() const;
  // Replaces the selection; the view cursor ends after the text. Line ends become paragraphs.
  void insert_text(const QString& text);
  void paste();
  // Moves the view cursor count steps; a selection first collapses towards the move, which
  // counts as one step. True when it moved at all.
  bool move(DocumentMove move, int count);
  // Selects the word at the view cursor as Writer's word boundaries give it, without
  // trailing punctuation.
  void select_word();
  // Paragraph ends read as CR LF.
  QString selected_text() const;
  // The start of the selection in characters from the start of its text.
  int insertion_point() const;

  // False when the file cannot be opened as a document.
  bool open_document(const QString& path);
  void new_document();
  // Inserts a text file (UTF-8, else read as cp1252) at the view cursor; false when unreadable.
  bool insert_file(const QString& path);
  void select_all();
  void set_font_size(double points);
  // Writer always wraps lines at the page margin; there is nothing to switch.
  void set_line_wrap(bool wrap);
  void set_font_family(const QString& family);

  // True once Writer went away (quit, crashed or killed) during the session.
  bool writer_lost() const;
  // A new session after Writer went away; false (and error set) when none can be had.
  bool reconnect(const WriterOptions& options, std::string& error);
  WriterSession& session() { return *session_; }

 private:
  struct State;
  std::unique_ptr<WriterSession> session_;
  std::unique_ptr<State> state_;
};

}  // namespace wordhost::writer
