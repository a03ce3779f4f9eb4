/*
 * Converts the host configuration to and from an INI file through nested QSettings arrays, and
 * finds toolbars and buttons in the loaded result. load and save mirror each other: both use the
 * same keys in the same nesting, so a key renamed in one must be renamed in the other. Button
 * faces travel as PNG bytes. The lookups return pointers into the configuration's own vectors, so
 * a pointer lasts only until its vector grows or is reordered.
 */
#include "wordhost/host_configuration.h"

#include <QBuffer>
#include <QSettings>

#include "platform/kernel/windows_directory.h"

namespace wordhost {
namespace {

// A null image gives an empty array, from which load builds a null image again, so a button
// without a face stays without one.
QByteArray png_of(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

ToolbarButton* Toolbar::button(int position) {
  for (ToolbarButton& candidate : buttons) {
    if (candidate.position == position) return &candidate;
  }
  return nullptr;
}

// Ignores case, so "Tools" finds a toolbar stored as "TOOLS"; null when no name matches.
Toolbar* HostConfiguration::toolbar(const QString& name) {
  for (Toolbar& candidate : toolbars) {
    if (candidate.name.compare(name, Qt::CaseInsensitive) == 0) return &candidate;
  }
  return nullptr;
}

QString host_configuration_path() {
  return QString::fromStdString(platform::windows_directory()) + QStringLiteral("/wordhost.ini");
}

// With no file at the path each array has size 0, and the result is an empty configuration.
HostConfiguration HostConfiguration::load(const QString& path) {
  QSettings settings(path, QSettings::IniFormat);
  HostConfiguration configuration;
  configuration.language = settings.value(QStringLiteral("Language")).toString();
  int toolbars = settings.beginReadArray(QStringLiteral("toolbars"));
  for (int i = 0; i < toolbars; ++i) {
    settings.setArrayIndex(i);
    Toolbar toolbar{settings.value(QStringLiteral("name")).toString(), {}};
    int buttons = settings.beginReadArray(QStringLiteral("buttons"));
    for (int j = 0; j < buttons; ++j) {
      settings.setArrayIndex(j);
      toolbar.buttons.push_back({settings.value(QStringLiteral("position")).toInt(),
                                 settings.value(QStringLiteral("command")).toString(),
                                 settings.value(QStringLiteral("text")).toString(),
                                 QImage::fromData(settings.value(QStringLiteral("face")).toByteArray(), "PNG")});
    }
    // Must close the inner array before the next round, or setArrayIndex(i) would move within the
    // buttons instead of the toolbars.
    settings.endArray();
    configuration.toolbars.push_back(std::move(toolbar));
  }
  settings.endArray();
  int items = settings.beginReadArray(QStringLiteral("menu_items"));
  for (int i = 0; i < items; ++i) {
    settings.setArrayIndex(i);
    configuration.menu_items.push_back(
        {settings.value(QStringLiteral("menu")).toString(), settings.value(QStringLiteral("position")).toInt(),
         settings.value(QStringLiteral("command")).toString(), settings.value(QStringLiteral("text")).toString()});
  }
  settings.endArray();
  return configuration;
}

bool HostConfiguration::save(const QString& path) const {
  QSettings settings(path, QSettings::IniFormat);
  // Without this, entries of a longer earlier array would stay behind, as would a language that is
  // now empty.
  settings.clear();
  if (!language.isEmpty()) settings.setValue(QStringLiteral("Language"), language);
  settings.beginWriteArray(QStringLiteral("toolbars"), static_cast<int>(toolbars.size()));
  for (std::size_t i = 0; i < toolbars.size(); ++i) {
    settings.setArrayIndex(static_cast<int>(i));
    settings.setValue(QStringLiteral("name"), toolbars[i].name);
    settings.beginWriteArray(QStringLiteral("buttons"), static_cast<int>(toolbars[i].buttons.size()));
    for (std::size_t j = 0; j < toolbars[i].buttons.size(); ++j) {
      const ToolbarButton& button = toolbars[i].buttons[j];
      // QSettings writes indexes from 1: i = 0 and j = 1 put the face under
      // toolbars/1/buttons/2/face.
      settings.setArrayIndex(static_cast<int>(j));
      settings.setValue(QStringLiteral("position"), button.position);
      settings.setValue(QStringLiteral("command"), button.command);
      settings.setValue(QStringLiteral("text"), button.text);
      settings.setValue(QStringLiteral("face"), png_of(button.face));
    }
    settings.endArray();
  }
  settings.endArray();
  settings.beginWriteArray(QStringLiteral("menu_items"), static_cast<int>(menu_items.size()));
  for (std::size_t i = 0; i < menu_items.size(); ++i) {
    settings.setArrayIndex(static_cast<int>(i));
    settings.setValue(QStringLiteral("menu"), menu_items[i].menu);
    settings.setValue(QStringLiteral("position"), menu_items[i].position);
    settings.setValue(QStringLiteral("command"), menu_items[i].command);
    settings.setValue(QStringLiteral("text"), menu_items[i].text);
  }
  settings.endArray();
  // Writes now, so that the status below covers the write itself; otherwise it would be put off
  // until after the answer.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace wordhost
