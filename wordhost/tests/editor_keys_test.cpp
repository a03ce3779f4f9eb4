// The editor driven with synthetic keys as a person types: text, word and line moves, undo,
// select all, cut and paste, find, several documents, save and open, the status line; and a
// picture of the window with a document and the test add-in's "Parlino" toolbar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "support/host_fixture.h"
#include "support/qstring_printer.h"
#include "wordhost/document_window.h"
#include "wordhost/text_file.h"
#include "wordhost/workspace.h"

namespace wordhost {
namespace {

// Types text, sending characters outside ASCII as key events with their text.
void type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    // A newline goes out as the Return key, so the editor itself starts the new line. The loop
    // walks UTF-16 units, so a character beyond U+FFFF would arrive as two events.
    if (c == u'\n') {
      QTest::keyClick(widget, Qt::Key_Return);
    } else {
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

// Finds the position by its text: the first label under the status bar that starts with "Line".
// Without one the result is an empty string, and the caller's comparison fails.
QString status_position(MainWindow& window) {
  for (QLabel* label : window.statusBar()->findChildren<QLabel*>()) {
    if (label->text().startsWith(QStringLiteral("Line"))) return label->text();
  }
  return {};
}

class EditorKeys : public ::testing::Test {
 protected:
  EditorKeys() {
    document_ = host_.window().workspace().add_document();
    // Qt matches shortcuts such as Ctrl+X against the active window and its focused widget, so
    // both are set before a test sends its first key.
    QApplication::setActiveWindow(&host_.window());
    document_->setFocus();
  }
  testing::HostFixture host_;
  DocumentWindow* document_;
};

TEST_F(EditorKeys, TypingMovingUndoingCuttingAndPasting) {
  type(document_, QString::fromUtf8("Grüße aus Köln\nund Bonn"));
  EXPECT_EQ(document_->toPlainText(), QString::fromUtf8("Grüße aus Köln\nund Bonn"));
  // "und Bonn" has 8 characters and the caret stands behind the last one, so the one-based column
  // is 9.
  EXPECT_EQ(status_position(host_.window()), QStringLiteral("Line 2, Column 9"));
  QTest::keyClick(document_, Qt::Key_Up);
  QTest::keyClick(document_, Qt::Key_Home);
  // Ctrl+Right stops at the start of the next word: from 0 over "Grüße " to 6.
  QTest::keyClick(document_, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(document_->textCursor().position(), 6);
  // The selection runs from 6 to 10 and takes the blank after "aus" with it. That is why the check
  // trims, and why the pasted text below ends in a blank.
  QTest::keyClick(document_, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(document_->textCursor().selectedText().trimmed(), QStringLiteral("aus"));
  QTest::keyClick(document_, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(document_->toPlainText(), QString::fromUtf8("Grüße Köln\nund Bonn"));
  QTest::keyClick(document_, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(document_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(document_->toPlainText().endsWith(QStringLiteral("Bonnaus ")));
  // One undo has to take back the paste alone and leave the earlier cut in force.
  QTest::keyClick(document_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(document_->toPlainText(), QString::fromUtf8("Grüße Köln\nund Bonn"));
  QTest::keyClick(document_, Qt::Key_A, Qt::ControlModifier);
  // Only the lengths are compared, 19 on both sides, because selectedText() gives a line break as
  // U+2029 where toPlainText() gives a newline.
  EXPECT_EQ(document_->textCursor().selectedText().size(), document_->toPlainText().size());
  QTest::keyClick(document_, Qt::Key_Delete);
  EXPECT_TRUE(document_->toPlainText().isEmpty());
}

TEST_F(EditorKeys, WordCountCountsTheHostsWords) {
  // The five words are Die, E-Mail-Adresse, neu, don't and stimmt: hyphens and the apostrophe stay
  // inside a word, while quotes, brackets and the line break only separate.
  type(document_, QString::fromUtf8("Die „E-Mail-Adresse“ (neu!) don't\nstimmt."));
  QMenu* tools = host_.window().menu_titled(QStringLiteral("Tools"));
  ASSERT_NE(tools, nullptr);
  for (QAction* action : tools->actions()) {
    // The text is compared with its mnemonic ampersand. If no action fits, nothing is triggered
    // and the status message check fails.
    if (action->text() == QStringLiteral("&Word Count")) action->trigger();
  }
  EXPECT_EQ(host_.window().statusBar()->currentMessage(), QStringLiteral("5 words"));
}

TEST_F(EditorKeys, FindMovesToTheNextMatchRoundTheEnd) {
  type(document_, QStringLiteral("Haus und Haus"));
  QTest::keyClick(document_, Qt::Key_F, Qt::ControlModifier);
  QLineEdit* field = host_.window().find_field();
  ASSERT_TRUE(field->isVisible());
  QTest::keyClicks(field, QStringLiteral("Haus"));
  QTest::keyClick(field, Qt::Key_Return);
  // Typing left the caret at 13, behind the last match, so the first search already has to go
  // round the end to reach 0.
  EXPECT_EQ(document_->textCursor().selectionStart(), 0);
  QTest::keyClick(field, Qt::Key_Return);
  // The second "Haus" starts after "Haus und ", which is 4 + 1 + 3 + 1 = 9 characters.
  EXPECT_EQ(document_->textCursor().selectionStart(), 9);
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(document_->textCursor().selectionStart(), 0);
}

TEST_F(EditorKeys, DocumentsSaveAsUtf8AndCp1252FilesAreRecognised) {
  type(document_, QString::fromUtf8("Straße"));
  std::string path = host_.directory().file("letter.txt");
  ASSERT_TRUE(document_->save_as(QString::fromStdString(path)));
  // The literal is split because a hex escape takes every hex digit that follows, and the "e"
  // after \x9F is one.
  EXPECT_EQ(host_.directory().read("letter.txt"),
            "Stra\xC3\x9F"
            "e");
  EXPECT_EQ(document_->title(), QStringLiteral("letter.txt"));
  host_.directory().write("old.txt",
                          "Gr\xFC\xDF"
                          "e\r\naus K\xF6ln\r\n");
  ASSERT_EQ(host_.window().workspace().open_document(QString::fromStdString(host_.directory().file("old.txt"))),
            kHostOk);
  // The byte FC cannot occur in UTF-8, so the file has to be read as cp1252. Each CR LF pair
  // becomes a single newline.
  EXPECT_EQ(host_.window().workspace().active_document()->toPlainText(), QString::fromUtf8("Grüße\naus Köln\n"));
  EXPECT_EQ(host_.window().workspace().subWindowList().size(), 2);
  // Opening the same file again shows its window.
  host_.window().workspace().setActiveSubWindow(host_.window().workspace().subWindowList()[0]);
  // The first window was made active just before, so the title check below passes only if this
  // call brings the old.txt window forward.
  host_.window().workspace().open_document(QString::fromStdString(host_.directory().file("old.txt")));
  EXPECT_EQ(host_.window().workspace().subWindowList().size(), 2);
  EXPECT_EQ(host_.window().workspace().active_document()->title(), QStringLiteral("old.txt"));
  EXPECT_EQ(host_.window().workspace().open_document(QStringLiteral("/no/such.txt")), kFileNotReadable);
}

TEST_F(EditorKeys, ClosingAChangedDocumentAsksAndCancelKeepsIt) {
  type(document_, QStringLiteral("Entwurf"));
  int questions = 0;
  QTimer answer;  // answers every question that opens, so a failure cannot hang the test
  // The timer's lambda holds this by reference, so setting it to Discard later changes the answer
  // to the next question.
  QMessageBox::StandardButton choice = QMessageBox::Cancel;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      // A box that was answered but not yet deleted is still a top-level widget. Testing for
      // visibility keeps it from being counted and clicked twice.
      if (box != nullptr && box->isVisible()) {
        ++questions;
        box->button(choice)->click();
      }
    }
  });
  answer.start(20);
  QTest::keyClick(document_, Qt::Key_W, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(host_.window().workspace().subWindowList().size(), 1);
  choice = QMessageBox::Discard;
  QApplication::setActiveWindow(&host_.window());  // back from the question, as the user is
  // The document is fetched again from the workspace, which also shows that Cancel left one
  // active.
  QTest::keyClick(host_.window().workspace().active_document(), Qt::Key_W, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(host_.window().workspace().subWindowList().isEmpty());
  // One question for each Ctrl+W: the cancelled close must not stop the second from asking.
  EXPECT_EQ(questions, 2);
}

TEST(EditorPicture, TheHostWithADocumentAndTheParlinoToolbar) {
  testing::HostFixture host(true);
  DocumentWindow* document = host.window().workspace().add_document();
  document->setPlainText(QString::fromUtf8(
      "Sehr geehrte Frau Müller,\n\nvielen Dank für Ihre E-Mail-Adresse und die „schnelle“ Antwort.\n\n"
      "Mit freundlichen Grüßen\nHans Beispiel"));
  host.window().workspace().activeSubWindow()->showMaximized();
  // Lets pending layout and paint events run, so that the picture shows the maximized document.
  QApplication::processEvents();
  QImage picture = host.window().grab().toImage();
  ASSERT_FALSE(picture.isNull());
  QString path = QStringLiteral(PARLINO_BINARY_DIR) + QStringLiteral("/wordhost_with_parlino_toolbar.png");
  // The picture is only written out for a person to look at. The test itself checks that it could
  // be saved and that the toolbar is visible.
  EXPECT_TRUE(picture.save(path));
  QToolBar* toolbar = host.window().toolbar_named(QStringLiteral("Parlino"));
  ASSERT_NE(toolbar, nullptr);
  EXPECT_TRUE(toolbar->isVisible());
}

}  // namespace
}  // namespace wordhost
