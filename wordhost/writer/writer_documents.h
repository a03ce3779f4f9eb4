// wordhost's document backend in a running LibreOffice Writer: the document commands carried
// out on its active text document, at its view cursor, with Writer's own word boundaries.
// Text crosses as Unicode; the phonetic codes (as their cp1252 readings) become the IPA symbols
// they stand for in Writer's text and turn back into codes when read. When Writer goes away
// every operation does nothing (and has_document() is false) until reconnect().
#pragma once

#include <com/sun/star/frame/XModel.hpp>

#include <QString>
#include <memory>
#include <string>

#include "wordhost/document_backend.h"
#include "wordhost/writer/writer_session.h"

namespace wordhost::writer {

class WriterDocuments : public DocumentBackend {
 public:
  // Documents opened or made here are hidden when hidden_documents is set (tests, benches).
  WriterDocuments(std::unique_ptr<WriterSession> session, bool hidden_documents);
  ~WriterDocuments() override;
  WriterDocuments(const WriterDocuments&) = delete;
  WriterDocuments& operator=(const WriterDocuments&) = delete;

  // False when no text document can take text: none open, the active one read-only, or
  // Writer gone.
  bool has_document() const override;
  // Replaces the selection; the view cursor ends after the text. Line ends become paragraphs.
  void insert_text(const QString& text) override;
  void paste() override;
  // Word moves go from word start to word start as Writer's word cursor does (punctuation is
  // no stop); line moves are the view cursor's, keeping its place on the line.
  bool move(DocumentMove move, int count) override;
  // Selects the word at the view cursor as Writer's word boundaries give it, without
  // trailing punctuation.
  void select_word() override;
  // Paragraph ends read as CR LF.
  QString selected_text() const override;
  // The start of the selection in characters from the start of its text.
  int insertion_point() const override;

  // kFileNotReadable when the file cannot be opened as a document, kNoDocument when Writer
  // is gone.
  HostError open_document(const QString& path) override;
  void new_document() override;
  // Inserts a text file (UTF-8, else read as cp1252) at the view cursor.
  HostError insert_file(const QString& path) override;
  void select_all() override;
  void set_font_size(double points) override;
  // Writer always wraps lines at the page margin; there is nothing to switch.
  void set_line_wrap(bool wrap) override;
  void set_font_family(const QString& family) override;

  // The text document the commands act on; empty when there is none or Writer is gone.
  css::uno::Reference<css::frame::XModel> active_model() const;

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
