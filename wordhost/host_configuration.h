// The host's own configuration, kept across runs in an INI file ("wordhost.ini" in the Windows
// directory): its language, and what add-ins added: toolbars with their buttons and faces,
// and menu items. Each change is saved at once.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace wordhost {

struct ToolbarButton {
  int position = 0;
  QString command;
  QString text;
  QImage face;  // null until a face is pasted
};

struct Toolbar {
  QString name;
  std::vector<ToolbarButton> buttons;  // by position
  ToolbarButton* button(int position);
};

struct AddinMenuItem {
  QString menu;
  int position = 0;
  QString command;
  QString text;
};

struct HostConfiguration {
  QString language;  // "German", "English" or empty: the environment's
  std::vector<Toolbar> toolbars;
  std::vector<AddinMenuItem> menu_items;

  Toolbar* toolbar(const QString& name);
  static HostConfiguration load(const QString& path);
  bool save(const QString& path) const;
};

// The configuration file's path.
QString host_configuration_path();

}  // namespace wordhost
