// What the document commands of the host call interface act on: the active document of the
// host's own editor (or, later, of another word processor). Text crosses as Unicode.
#pragma once

#include <QString>

#include "wordhost/host_error.h"

namespace wordhost {

enum class DocumentMove { word_left, word_right, line_up, line_down };

class DocumentBackend {
 public:
  virtual ~DocumentBackend() = default;

  // False when no document can take text.
  virtual bool has_document() const = 0;
  virtual void insert_text(const QString& text) = 0;
  virtual void paste() = 0;
  // Moves the insertion point count steps: word moves from word start to word start, line
  // moves keeping the column. A selection first collapses: to its end for a move down, else
  // to its start, which for a move left counts as one step. True when it moved at all.
  virtual bool move(DocumentMove move, int count) = 0;
  virtual void select_word() = 0;
  virtual QString selected_text() const = 0;
  // The insertion point (start of the selection) in characters from the start.
  virtual int insertion_point() const = 0;

  virtual HostError open_document(const QString& path) = 0;
  virtual void new_document() = 0;
  virtual HostError insert_file(const QString& path) = 0;
  virtual void select_all() = 0;
  virtual void set_font_size(double points) = 0;
  virtual void set_line_wrap(bool wrap) = 0;
  virtual void set_font_family(const QString& family) = 0;
};

}  // namespace wordhost
