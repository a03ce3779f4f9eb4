// Cursors, the colour chooser and the help viewer.
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <map>

#include "platform/kernel/file_services.h"
#include "platform/kernel/message_box.h"
#include "platform/ui/help_file.h"
#include "platform/ui/qt/device_context.h"
#include "platform/ui/qt/input_routing.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/widget_map.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// Loaded cursors are kept by handle, the first being 17 because the counter is raised before use.
// A handle must not equal a built-in cursor, since qcursor tests those first. The overriding flag
// tells whether set_cursor has an override in place on Qt's stack.
struct CursorState {
  std::map<std::uint32_t, QCursor> loaded;
  std::uint32_t last = 16;
  Cursor current = Cursor::arrow;
  bool overriding = false;
};

CursorState& cursors() {
  static CursorState state;
  return state;
}

// Cursor::none and handles that were not loaded come out as the arrow.
QCursor qcursor(Cursor cursor) {
  switch (cursor) {
    case Cursor::arrow:
      return QCursor(Qt::ArrowCursor);
    case Cursor::wait:
      return QCursor(Qt::WaitCursor);
    case Cursor::ibeam:
      return QCursor(Qt::IBeamCursor);
    default: {
      const auto found = cursors().loaded.find(static_cast<std::uint32_t>(cursor));
      return found == cursors().loaded.end() ? QCursor(Qt::ArrowCursor) : found->second;
    }
  }
}

QString host_path_of(std::string_view dos_path) {
  const std::string resolved = platform::resolve_path(dos_path);
  return QString::fromUtf8(resolved.data(), static_cast<qsizetype>(resolved.size()));
}

// A popup is a small label at the mouse that closes on a click outside it; other topics open a
// viewer window that stays until closed. Both delete themselves on closing, so no pointer to them
// is kept.
void show_topic(Window owner, const HelpTopic& topic, bool popup) {
  QWidget* parent = qt::widget_of(owner);
  if (popup) {
    auto* label = new QLabel(parent, Qt::Popup);
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setObjectName(QStringLiteral("help_popup"));
    label->setWordWrap(true);
    label->setMargin(8);
    label->setFrameShape(QFrame::Box);
    label->setStyleSheet(QStringLiteral("background: #ffffe0;"));
    label->setText(QString::fromUtf8(topic.body.c_str()));
    // The width limit comes before adjustSize, which then works out the height of the wrapped
    // text.
    label->setMaximumWidth(360);
    label->adjustSize();
    label->move(QCursor::pos());
    label->show();
    return;
  }
  // The dialog has no Qt parent; keep_above_owner ties it to the owner's window instead.
  auto* viewer = new QDialog(nullptr);
  qt::keep_above_owner(viewer, owner);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  // show_help finds open viewers by this name when told to quit, so the two must stay the same.
  viewer->setObjectName(QStringLiteral("help_viewer"));
  viewer->setWindowTitle(QString::fromUtf8(topic.title.c_str()));
  auto* text = new QTextBrowser(viewer);
  text->setPlainText(QString::fromUtf8(topic.body.c_str()));
  auto* layout = new QVBoxLayout(viewer);
  layout->addWidget(text);
  viewer->resize(480, 360);
  viewer->show();
}

}  // namespace

// Returns Cursor::none when the resource is missing or Qt cannot read its image. The hot spot is
// put at the centre: (16, 16) for a 32 by 32 image.
Cursor load_cursor(int resource_id) {
  const auto image = find_resource(ResourceType::cursor, resource_id);
  QPixmap pixmap;
  if (image.empty() || !pixmap.loadFromData(image.data(), static_cast<uint>(image.size()))) return Cursor::none;
  const std::uint32_t handle = ++cursors().last;
  cursors().loaded.emplace(handle, QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2));
  return static_cast<Cursor>(handle);
}

// Works in two ways. While a window's set-cursor message is being handled, the cursor goes to that
// window's widget; at other times it becomes an override for the whole application. Both ways
// record it as current and return the one before, so a caller can put it back.
Cursor set_cursor(Cursor cursor) {
  CursorState& state = cursors();
  const Cursor previous = state.current;
  state.current = cursor;
  if (const Window under = qt::cursor_window(); under != Window::none) {
    qt::set_widget_cursor(under, qcursor(cursor));
    return previous;
  }
  // Qt stacks override cursors, so the one set earlier is taken off before another goes on; going
  // from wait to ibeam leaves one override, not two.
  if (state.overriding) {
    QApplication::restoreOverrideCursor();
    state.overriding = false;
  }
  // The arrow and none set no override, which lets widgets show their own cursors again.
  if (cursor != Cursor::arrow && cursor != Cursor::none) {
    QApplication::setOverrideCursor(qcursor(cursor));
    state.overriding = true;
  }
  return previous;
}

namespace {

// Qt's chooser has no closed part: the widgets that define custom colours are hidden
// instead (found by class, as Qt keeps them private), and so are its buttons outside the
// OK/Cancel box (add to custom colours, pick from the screen).
void hide_custom_colour_definition(QColorDialog& dialog) {
  for (QWidget* child : dialog.findChildren<QWidget*>()) {
    // Matching the end of the name also works when the class name carries a namespace prefix.
    const QByteArray name = child->metaObject()->className();
    const bool defines =
        name.endsWith("QColorPicker") || name.endsWith("QColorLuminancePicker") || name.endsWith("QColorShower");
    // OK and Cancel sit directly in a button box and so stay visible.
    const bool extra_button = qobject_cast<QPushButton*>(child) != nullptr &&
                              qobject_cast<QDialogButtonBox*>(child->parentWidget()) == nullptr;
    if (defines || extra_button) child->hide();
  }
}

}  // namespace

// Returns the chosen colour, or nullopt on cancel, in which case the caller's choice is left as it
// was. After OK the custom colours are written back to it, but its current colour is not.
std::optional<Colour> choose_colour(Window owner, ColourChoice& choice) {
  // Qt holds custom colours for the whole application, not per dialog, so the caller's 16 are
  // loaded before the dialog is built.
  for (int i = 0; i < 16; ++i)
    QColorDialog::setCustomColor(i, qt::to_qcolor(choice.custom[static_cast<std::size_t>(i)]));
  QColorDialog dialog(qt::to_qcolor(choice.current), qt::widget_of(owner));
  // Must come before the hiding below, which looks for widgets that exist in Qt's own dialog and
  // not in a native one.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setObjectName(QStringLiteral("colour_chooser"));
  if (choice.full_open_prevented) hide_custom_colour_definition(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  for (int i = 0; i < 16; ++i) {
    const QColor custom = QColorDialog::customColor(i);
    choice.custom[static_cast<std::size_t>(i)] =
        rgb(static_cast<unsigned>(custom.red()), static_cast<unsigned>(custom.green()),
            static_cast<unsigned>(custom.blue()));
  }
  const QColor chosen = dialog.selectedColor();
  return rgb(static_cast<unsigned>(chosen.red()), static_cast<unsigned>(chosen.green()),
             static_cast<unsigned>(chosen.blue()));
}

// Returns true when the topic was shown. Quit closes the viewers of all owners, whatever help file
// is named, and returns true even if none was open.
bool show_help(Window owner, std::string_view help_file, HelpCommand command, int topic) {
  if (command == HelpCommand::quit) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == QStringLiteral("help_viewer")) widget->close();
    }
    return true;
  }
  QFile file(host_path_of(help_file));
  std::optional<HelpTopic> found;
  // A file that cannot be opened and a topic that is not in it both leave the result empty, and so
  // share the message below.
  if (file.open(QIODevice::ReadOnly)) found = find_help_topic(file.readAll().toStdString(), topic);
  if (!found) {
    const std::string text =
        "Cannot find the help file or topic " + std::to_string(topic) + " in " + std::string(help_file) + ".";
    message_box(owner, text, "Help", platform::kMbOk | platform::kMbIconExclamation);
    return false;
  }
  show_topic(owner, *found, command == HelpCommand::popup);
  return true;
}

}  // namespace platform::ui
