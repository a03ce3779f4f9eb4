// What the add-in commands of the host call interface act on: the host's main window with its
// menus and toolbars, and the add-ins' registered commands.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "wordhost/host_error.h"

namespace wordhost {

class HostShell {
 public:
  virtual ~HostShell() = default;

  // The main window's handle for add-ins (33249).
  virtual std::int16_t main_window_handle() const = 0;
  // Binds the add-in's export of that name (in upper case) to the command name.
  virtual HostError register_command(std::int16_t addin_id, const std::string& name) = 0;
  // Item `item` of the host's menu `menu` (both from 1, separators not counted), without its
  // '&'; empty when there is none.
  virtual QString own_menu_item_text(int menu, int item) const = 0;
  virtual HostError add_menu_item(std::int16_t addin_id, const QString& menu, const QString& command,
                                  const QString& text, int position) = 0;
  // kToolbarExists when a toolbar of that name is there already.
  virtual HostError add_toolbar(const QString& name) = 0;
  virtual HostError add_button(const QString& toolbar, int position, const QString& command, const QString& text) = 0;
  // The clipboard's bitmap becomes the face of the button at position.
  virtual HostError paste_button_face(const QString& toolbar, int position) = 0;
  // Tells the user, without waiting for an answer, that a file a command named cannot be read.
  virtual void report_unreadable_file(const QString& path) = 0;
};

}  // namespace wordhost
