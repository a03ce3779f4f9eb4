// Menus over QMenu. A system menu is made on first use with the system's own Move and
// Close; its choices reach the window as system commands, a pop-up's as commands.
#include <QAction>
#include <QMenu>
#include <map>
#include <memory>

#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/widget_map.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// Owns the Qt menu, which goes when the record is erased. The window is set just for system menus
// and decides which message a choice sends.
struct MenuRecord {
  std::unique_ptr<QMenu> menu = std::make_unique<QMenu>();
  Window system_menu_of = Window::none;
};

// Menus are kept by handle; system_menus leads from a window's word to the handle of its menu.
// Handles count up from 1, and those of destroyed menus are not taken again.
struct MenuTable {
  std::map<std::uint32_t, MenuRecord> menus;
  std::map<std::uint16_t, std::uint32_t> system_menus;
  std::uint32_t last = 0;
};

MenuTable& table() {
  static MenuTable menus;
  return menus;
}

// The pointer stays good while other menus are added, because map nodes do not move, but not after
// its own record is erased.
MenuRecord* find_menu(Menu menu) {
  const auto found = table().menus.find(static_cast<std::uint32_t>(menu));
  return found == table().menus.end() ? nullptr : &found->second;
}

Menu new_menu() {
  const std::uint32_t handle = ++table().last;
  table().menus.emplace(handle, MenuRecord{});
  return static_cast<Menu>(handle);
}

}  // namespace

// Later calls return the same menu, so items a window has appended to it are still there.
Menu system_menu(Window window) {
  if (!is_window(window)) return Menu::none;
  const auto found = table().system_menus.find(word_of(window));
  if (found != table().system_menus.end()) return static_cast<Menu>(found->second);
  const Menu menu = new_menu();
  find_menu(menu)->system_menu_of = window;
  table().system_menus.emplace(word_of(window), static_cast<std::uint32_t>(menu));
  append_menu(menu, kMfString, static_cast<unsigned>(kScMove), "&Move");
  append_menu(menu, kMfString, static_cast<unsigned>(kScClose), "&Close\tAlt+F4");
  return menu;
}

// Has to run when the window goes away: the lookup is by window word, so a later window with the
// same word would otherwise get this menu. The record is erased first because its handle is read
// from the entry erased second.
void forget_system_menu(Window window) {
  const auto found = table().system_menus.find(word_of(window));
  if (found == table().system_menus.end()) return;
  table().menus.erase(found->second);
  table().system_menus.erase(found);
}

Menu create_popup_menu() { return new_menu(); }

// The id travels as the action's data, from which track_popup_menu reads it back. For a separator,
// id and text are ignored.
bool append_menu(Menu menu, std::uint32_t flags, unsigned id, std::string_view text) {
  MenuRecord* record = find_menu(menu);
  if (record == nullptr) return false;
  if ((flags & kMfSeparator) != 0) {
    record->menu->addSeparator();
    return true;
  }
  QAction* action = record->menu->addAction(qt::to_qstring(text));
  action->setData(id);
  action->setEnabled((flags & kMfGrayed) == 0);
  return true;
}

// Separators count as items; an unknown menu gives -1.
int menu_item_count(Menu menu) {
  const MenuRecord* record = find_menu(menu);
  return record == nullptr ? -1 : static_cast<int>(record->menu->actions().size());
}

bool destroy_menu(Menu menu) { return table().menus.erase(static_cast<std::uint32_t>(menu)) > 0; }

bool track_popup_menu(Menu menu, std::uint32_t, Point screen_point, Window owner) {
  MenuRecord* record = find_menu(menu);
  if (record == nullptr || !is_window(owner)) return false;
  // Copied before the menu opens, because exec runs a nested event loop and the record is not to
  // be used after it.
  const Window system_owner = record->system_menu_of;
  QAction* chosen = record->menu->exec(QPoint(screen_point.x, screen_point.y));
  // The owner may have been closed while the menu was open. A menu dismissed without a choice ends
  // here too, with no message sent.
  if (chosen == nullptr || !chosen->isEnabled() || !is_window(owner)) return false;
  const WParam id = chosen->data().toUInt();
  if (system_owner != Window::none) {
    // System commands carry the screen position, x and y packed into one value; plain commands
    // carry 0.
    send_message(system_owner, kWmSysCommand, id,
                 make_long(static_cast<std::uint32_t>(screen_point.x), static_cast<std::uint32_t>(screen_point.y)));
  } else {
    send_message(owner, kWmCommand, id, 0);
  }
  return true;
}

}  // namespace platform::ui
