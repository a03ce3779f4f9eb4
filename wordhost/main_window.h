// The word processor's main window: document windows, the menus File, Insert, Edit, Tools
// and Window, a find bar, a status line with the insertion point, and what add-ins add
// (menu items and toolbars, restored from the host configuration at start). It is a platform
// window, so add-ins can subclass it: closing it, its close system command and the end of the
// session pass the procedure chain first, and the chain's end asks about unsaved documents.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>

#include "platform/ui/types.h"
#include "wordhost/host_configuration.h"
#include "wordhost/host_language.h"
#include "wordhost/host_shell.h"

class QLabel;
class QLineEdit;
class QToolBar;
class QMenu;
class QAction;

namespace wordhost {

class AddinRegistry;
class DocumentWindow;
class Workspace;

class MainWindow : public QMainWindow, public HostShell {
  Q_OBJECT
 public:
  MainWindow(HostLanguage language, QString configuration_path, AddinRegistry& addins);
  ~MainWindow() override;

  Workspace& workspace() const { return *workspace_; }
  HostLanguage language() const { return language_; }
  QMenu* menu_titled(const QString& title) const;
  QToolBar* toolbar_named(const QString& name) const;
  QLineEdit* find_field() const { return find_field_; }
  // Offers to save each changed document; false when the user cancels.
  bool documents_may_close();

  // Enables the add-ins' buttons and menu items whose commands are registered now.
  void refresh_addin_actions();

  std::int16_t main_window_handle() const override;
  HostError register_command(std::int16_t addin_id, const std::string& name) override;
  QString own_menu_item_text(int menu, int item) const override;
  HostError add_menu_item(std::int16_t addin_id, const QString& menu, const QString& command, const QString& text,
                          int position) override;
  HostError add_toolbar(const QString& name) override;
  HostError add_button(const QString& toolbar, int position, const QString& command, const QString& text) override;
  HostError paste_button_face(const QString& toolbar, int position) override;
  void report_unreadable_file(const QString& path) override;

 protected:
  // A document window's close first offers to save its changes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString text(const char* german, const char* english) const { return localized(language_, german, english); }
  void build_menus();
  void build_file_menu();
  void build_insert_menu();
  void build_edit_menu();
  void build_tools_menu();
  void build_window_menu();
  void build_find_bar();
  QAction* add_action(QMenu* menu, const QString& label, const QKeySequence& keys, std::function<void()> run);
  void open_with_dialog();
  bool save_active(bool ask_for_name);
  void insert_file_with_dialog();
  void insert_endnote();
  void show_word_count();
  void update_status();
  bool document_may_close(DocumentWindow* document);
  void save_configuration();
  void rebuild_toolbar(const Toolbar& toolbar);
  void rebuild_menu_items();
  void run_addin_command(const QString& command);

  HostLanguage language_;
  QString configuration_path_;
  HostConfiguration configuration_;
  AddinRegistry& addins_;
  platform::ui::Window platform_window_;
  Workspace* workspace_;
  QLabel* position_label_;
  QToolBar* find_bar_ = nullptr;
  QLineEdit* find_field_ = nullptr;
  QMenu* window_menu_ = nullptr;
  std::map<QString, QToolBar*> toolbars_;  // by the toolbar's name as configured
  std::vector<QAction*> addin_menu_actions_;
};

}  // namespace wordhost
