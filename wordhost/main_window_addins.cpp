// The main window's side of the add-in commands: registered commands, menu items and
// toolbars, kept in the host configuration.
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "wordhost/addin_registry.h"
#include "wordhost/main_window.h"

namespace wordhost {

std::int16_t MainWindow::main_window_handle() const { return static_cast<std::int16_t>(platform_window_); }

// The refresh enables items and buttons restored from the configuration as soon as their command
// is registered.
HostError MainWindow::register_command(std::int16_t addin_id, const std::string& name) {
  HostError error = addins_.register_command(addin_id, name);
  refresh_addin_actions();
  return error;
}

// Add-in items are skipped like separators, so they do not shift the numbers of the host's own
// items. In an English host's File menu, item 6 is "Exit", because the separator before it is not
// counted. An item number below 1 matches nothing and gives an empty text.
QString MainWindow::own_menu_item_text(int menu, int item) const {
  QList<QAction*> menus = menuBar()->actions();
  if (menu < 1 || menu > menus.size() || menus[menu - 1]->menu() == nullptr) return {};
  int counted = 0;
  for (QAction* action : menus[menu - 1]->menu()->actions()) {
    if (action->isSeparator() ||
        std::find(addin_menu_actions_.begin(), addin_menu_actions_.end(), action) != addin_menu_actions_.end()) {
      continue;
    }
    if (++counted == item) return action->text().remove(u'&');
  }
  return {};
}

// Both checks come before any change, so a refused call leaves the configuration as it was. The id
// is only checked, not stored with the item.
HostError MainWindow::add_menu_item(std::int16_t addin_id, const QString& menu, const QString& command,
                                    const QString& label, int position) {
  if (!addins_.has_addin(addin_id)) return kUnknownAddin;
  if (!addins_.has_command(command)) return kUnknownCommandName;
  auto same = [&](const AddinMenuItem& item) {
    return item.menu.compare(menu, Qt::CaseInsensitive) == 0 && item.command.compare(command, Qt::CaseInsensitive) == 0;
  };
  // Adding the same command to the same menu again replaces the earlier item, with its new
  // position and text, instead of doubling it.
  std::erase_if(configuration_.menu_items, same);
  configuration_.menu_items.push_back({menu, position, command, label});
  save_configuration();
  rebuild_menu_items();
  return kHostOk;
}

// Removes the add-in actions and inserts them afresh from the configuration. Deleting a QAction
// also takes it out of its menu.
void MainWindow::rebuild_menu_items() {
  for (QAction* action : addin_menu_actions_) delete action;
  addin_menu_actions_.clear();
  std::vector<AddinMenuItem> items = configuration_.menu_items;
  // Sorts a copy, leaving the stored order alone. Going upwards means that lower positions are
  // filled before higher ones are counted.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
  for (const AddinMenuItem& item : items) {
    QMenu* menu = menu_titled(item.menu);
    // An unknown title gets its own menu in front of the window menu. Later rebuilds delete only
    // actions, so that menu remains and is found by its title.
    if (menu == nullptr) {
      menu = new QMenu(item.menu, this);
      menuBar()->insertMenu(window_menu_->menuAction(), menu);
    }
    QList<QAction*> present = menu->actions();
    // Positions count from 1 and include separators. In a menu of 6 entries, position 3 goes in
    // front of the entry at index 2, while position 9 lies past the end and is appended.
    QAction* before = item.position - 1 < present.size() ? present[item.position - 1] : nullptr;
    auto* action = new QAction(item.text, menu);
    action->setData(item.command);
    menu->insertAction(before, action);
    QString command = item.command;
    connect(action, &QAction::triggered, this, [this, command] { run_addin_command(command); });
    addin_menu_actions_.push_back(action);
  }
  refresh_addin_actions();
}

HostError MainWindow::add_toolbar(const QString& name) {
  if (configuration_.toolbar(name) != nullptr) return kToolbarExists;
  configuration_.toolbars.push_back({name, {}});
  save_configuration();
  rebuild_toolbar(configuration_.toolbars.back());
  return kHostOk;
}

HostError MainWindow::add_button(const QString& toolbar_name, int position, const QString& command,
                                 const QString& label) {
  // Points into configuration_.toolbars; it stays valid to the end because only the toolbar's
  // buttons change here.
  Toolbar* toolbar = configuration_.toolbar(toolbar_name);
  if (toolbar == nullptr) return kUnknownToolbar;
  if (!addins_.has_command(command)) return kUnknownCommandName;
  // A button already at the position is replaced whole, including its face, which is null again
  // until one is pasted.
  if (ToolbarButton* present = toolbar->button(position)) {
    *present = {position, command, label, {}};
  } else {
    toolbar->buttons.push_back({position, command, label, {}});
    // The bar shows buttons in vector order, so adding position 2 to 1 and 3 must give 1, 2, 3.
    std::sort(toolbar->buttons.begin(), toolbar->buttons.end(),
              [](const auto& a, const auto& b) { return a.position < b.position; });
  }
  save_configuration();
  rebuild_toolbar(*toolbar);
  return kHostOk;
}

HostError MainWindow::paste_button_face(const QString& toolbar_name, int position) {
  Toolbar* toolbar = configuration_.toolbar(toolbar_name);
  if (toolbar == nullptr) return kUnknownToolbar;
  ToolbarButton* button = toolbar->button(position);
  if (button == nullptr) return kNoSuchButton;
  QImage face = QApplication::clipboard()->image();
  // The button changes only after the last check, so a refusal keeps the old face and saves
  // nothing.
  if (face.isNull()) return kNoClipboardImage;
  button->face = face;
  save_configuration();
  rebuild_toolbar(*toolbar);
  return kHostOk;
}

QToolBar* MainWindow::toolbar_named(const QString& name) const {
  for (const auto& [configured, toolbar] : toolbars_) {
    if (configured.compare(name, Qt::CaseInsensitive) == 0) return toolbar;
  }
  return nullptr;
}

void MainWindow::rebuild_toolbar(const Toolbar& toolbar) {
  // A reference to the map's slot: a name not seen before gets a null entry, and the new bar is
  // stored through it. A known bar is emptied and refilled, not created again.
  QToolBar*& bar = toolbars_[toolbar.name];
  if (bar == nullptr) {
    bar = addToolBar(toolbar.name);
    bar->setObjectName(QStringLiteral("add-in toolbar ") + toolbar.name);
  }
  bar->clear();
  for (const ToolbarButton& button : toolbar.buttons) {
    QAction* action = bar->addAction(button.text);
    // refresh_addin_actions reads the command back from this data to decide whether the button is
    // enabled.
    action->setData(button.command);
    action->setToolTip(button.command);
    if (!button.face.isNull()) action->setIcon(QIcon(QPixmap::fromImage(button.face)));
    QString command = button.command;
    connect(action, &QAction::triggered, this, [this, command] { run_addin_command(command); });
  }
  refresh_addin_actions();
}

// The enabled state depends solely on whether the command is registered now. After an unload the
// actions therefore stay visible but disabled.
void MainWindow::refresh_addin_actions() {
  for (QAction* action : addin_menu_actions_) action->setEnabled(addins_.has_command(action->data().toString()));
  for (const auto& entry : toolbars_) {
    for (QAction* action : entry.second->actions()) action->setEnabled(addins_.has_command(action->data().toString()));
  }
}

void MainWindow::run_addin_command(const QString& command) {
  if (!addins_.run(command)) {
    statusBar()->showMessage(
        text("Der Befehl %1 ist nicht verfügbar.", "The command %1 is not available.").arg(command), 5000);
  }
}

// A failed write only shows a message; the change stays in memory and in the window for this run.
void MainWindow::save_configuration() {
  if (!configuration_.save(configuration_path_)) {
    statusBar()->showMessage(
        text("Die Einstellungen konnten nicht gespeichert werden.", "Could not save the settings."), 5000);
  }
}

}  // namespace wordhost
