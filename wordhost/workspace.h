// The editor's document area: several document windows, the active one receiving the
// document commands of the host call interface.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>

#include "wordhost/document_backend.h"
#include "wordhost/host_language.h"

namespace wordhost {

class DocumentWindow;

class Workspace : public QMdiArea, public DocumentBackend {
  Q_OBJECT
 public:
  explicit Workspace(HostLanguage language, QWidget* parent = nullptr);

  // The document commands act on it; nullptr when no document is open.
  DocumentWindow* active_document() const;
  DocumentWindow* add_document();
  // The next match of text after the selection (wrapping round); false when there is none.
  bool find(const QString& text);

  bool has_document() const override;
  void insert_text(const QString& text) override;
  void paste() override;
  bool move(DocumentMove move, int count) override;
  void select_word() override;
  QString selected_text() const override;
  int insertion_point() const override;
  HostError open_document(const QString& path) override;
  void new_document() override;
  HostError insert_file(const QString& path) override;
  void select_all() override;
  void set_font_size(double points) override;
  void set_line_wrap(bool wrap) override;
  void set_font_family(const QString& family) override;

 signals:
  // The active document's insertion point moved or the active document changed.
  void insertion_point_changed();
  void document_added(QMdiSubWindow* window);

 private:
  HostLanguage language_;
  int untitled_count_ = 0;
};

}  // namespace wordhost
