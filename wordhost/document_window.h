// One document of the editor: plain text, its file (none until saved) and its title.
#pragma once

#include <QPlainTextEdit>

namespace wordhost {

class DocumentWindow : public QPlainTextEdit {
  Q_OBJECT
 public:
  // untitled_name: the title until the document has a file ("Dokument1").
  DocumentWindow(const QString& untitled_name, QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  QString title() const;
  // Replaces the text with the file's; false when it cannot be read.
  bool load(const QString& path);
  // Writes the text to path (which becomes the document's file); false on failure.
  bool save_as(const QString& path);

 signals:
  void title_changed(const QString& title);

 private:
  QString untitled_name_;
  QString path_;
};

}  // namespace wordhost
