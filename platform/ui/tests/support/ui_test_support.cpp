/*
 * Drives windows the way a user would and records what they send. Keys go to the Qt widget behind
 * a window, so they pass through the normal event path, and the window procedures in the tests
 * write what arrives to one shared log. The fixture shows a dialog, handles what is pending and
 * then clears that log, so a test starts with it empty. A script for a modal dialog must be queued
 * before the dialog starts, because it runs from the dialog's own event loop.
 */
#include "ui_test_support.h"

#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <ostream>
#include <utility>

#include "platform/kernel/byte_order.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt/widget_map.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

namespace platform::ui::testing {

QWidget* widget(Window window) { return qt::widget_of(window); }

void pump() {
  // Handling one message can queue others, so a single round may leave some behind.
  for (int round = 0; round < 3; ++round) process_pending_messages();
}

std::string save_shot(Window window, std::string_view name) {
  const char* configured = std::getenv("PARLINO_SHOTS");
  const QString directory =
      configured != nullptr ? QString::fromUtf8(configured) : QStringLiteral(PARLINO_BINARY_DIR "/shots");
  QDir().mkpath(directory);
  const QString path = directory + QLatin1Char('/') +
                       QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + QStringLiteral(".png");
  save_window_picture(window, path.toStdString());
  return path.toStdString();
}

Window newest_dialog() {
  Window newest = Window::none;
  for (const Window window : detail::top_level_windows()) {
    const detail::WindowRecord* record = detail::find_window(window);
    // The search goes on after a match, so the last one in the list wins. Dialogs that have ended
    // may still exist and are passed over.
    if (record != nullptr && record->kind == detail::WindowKind::dialog && !record->dialog_ended) newest = window;
  }
  return newest;
}

void when_dialog_runs(std::function<void(Window dialog)> script) {
  QTimer::singleShot(0, [script = std::move(script)] {
    const Window dialog = newest_dialog();
    if (dialog != Window::none) script(dialog);
    // Clean-up in two stages for a dialog the script left open: first Escape, then a forced end
    // with the result -99, so the waiting caller always gets control back. Both stages leave the
    // dialog alone if another is now the newest.
    QTimer::singleShot(0, [dialog] {
      if (dialog == Window::none || !is_window(dialog) || newest_dialog() != dialog) return;
      QTest::keyClick(widget(dialog), Qt::Key_Escape);
      QTimer::singleShot(0, [dialog] {
        if (is_window(dialog) && newest_dialog() == dialog) end_dialog(dialog, -99);
      });
    });
  });
}

void press_key(Window window, int qt_key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(widget(window), static_cast<Qt::Key>(qt_key), modifiers);
}

void type_text(Window window, std::string_view utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  for (const QChar character : text) {
    if (character.unicode() < 0x80) {
      QTest::keyClicks(widget(window), QString(character));
    } else {
      // Characters beyond ASCII have no key of their own here, so they travel as the text of an
      // unknown key.
      QTest::sendKeyEvent(QTest::Press, widget(window), Qt::Key_unknown, QString(character), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget(window), Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
  }
}

std::vector<std::uint8_t> sixteen_colour_bitmap() {
  std::vector<std::uint8_t> bytes;
  auto put16 = [&](unsigned value) { platform::append_le16(bytes, static_cast<std::uint16_t>(value)); };
  auto put32 = [&](unsigned value) { platform::append_le32(bytes, value); };
  const unsigned palette_size = 16 * 4;
  const unsigned pixels_size = 2 * 4;
  bytes.push_back('B'), bytes.push_back('M');
  // The total is 14 + 40 + 64 + 8 = 126 bytes, and the pixels start at 118.
  put32(14 + 40 + palette_size + pixels_size), put32(0), put32(14 + 40 + palette_size);
  put32(40), put32(4), put32(2), put16(1), put16(4), put32(0), put32(pixels_size), put32(0), put32(0), put32(16),
      put32(0);
  for (unsigned index = 0; index < 16; ++index) {
    const bool red = index == 1;
    const bool blue = index == 2;
    // Palette entries are stored as blue, green, red and a spare byte.
    bytes.push_back(blue ? 0xFF : 0), bytes.push_back(0), bytes.push_back(red ? 0xFF : 0), bytes.push_back(0);
  }
  // Rows bottom-up, each padded to four bytes.
  for (const std::uint8_t pair : std::initializer_list<std::uint8_t>{0x22, 0x11}) {
    // Four pixels of 4 bits fill two bytes, and two zero bytes pad the row.
    bytes.push_back(pair), bytes.push_back(pair), bytes.push_back(0), bytes.push_back(0);
  }
  return bytes;
}

void ShownDialogTest::ShowDialog(const DialogTemplate& dialog, DialogProcedure procedure) {
  dialog_ = create_dialog(dialog, Window::none, procedure);
  ASSERT_NE(dialog_, Window::none);
  show_window(dialog_, true);
  pump();
  seen().clear();
}

void ShownDialogTest::TearDown() {
  destroy_window(dialog_);
  pump();
}

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "{" << seen.who << ", 0x" << std::hex << seen.message << ", 0x" << seen.word << std::dec << "}";
}

// Returned by reference, so tests can clear the log or erase entries from it.
std::vector<Seen>& seen() {
  static std::vector<Seen> log;
  return log;
}

}  // namespace platform::ui::testing
