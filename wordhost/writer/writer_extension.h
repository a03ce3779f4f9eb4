// The small extension that puts an add-in's menu items and toolbar buttons into Writer. Each
// item runs a few lines of Basic inside Writer that only send the command's name to our
// process over the user's private named pipe and return at once; nothing of our process is
// registered inside Writer, so our death cannot take Writer down.
#pragma once

#include <QImage>
#include <QString>
#include <string>
#include <vector>

namespace wordhost::writer {

struct WriterCommandItem {
  std::string command;  // a registered command name: letters, digits and '_'
  QString text;         // menu text, '&' before the access key; a button's text
  int position = 0;     // 1-based order among the items
  QImage face;          // a button's picture; none: the text shows
};

struct WriterAddinUi {
  QString menu_title;  // Writer's menu bar gets a menu of that title
  std::vector<WriterCommandItem> menu_items;
  QString toolbar_title;
  std::vector<WriterCommandItem> toolbar_buttons;
};

// The environment variable naming the pipe the Basic sends to, when Writer has it; otherwise
// the default name below.
inline constexpr char kCommandPipeVariable[] = "PARLINO_COMMAND_PIPE";
inline constexpr char kDefaultCommandPipe[] = "parlino_commands";
inline constexpr char kExtensionIdentifier[] = "org.parlino.writer";

// The script URL an item runs inside Writer.
std::string command_url(const std::string& command);

// Writes the extension (.oxt) for the add-in's items; false (and error set) when a command
// name is not a plain name or the file cannot be written.
bool write_extension(const WriterAddinUi& ui, const std::string& oxt_path, std::string& error);

}  // namespace wordhost::writer
