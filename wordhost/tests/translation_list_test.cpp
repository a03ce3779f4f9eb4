// The add-in's steps that show its translation list (301, 164, 237, 127, 199, 32892, each a
// fresh call): the list file, written in cp1252, ends up in a new document window, all of it
// in the named font; a missing file is refused and said on the status line.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QStatusBar>
#include <array>

#include "support/host_fixture.h"
#include "support/qstring_printer.h"
#include "wordhost/document_window.h"
#include "wordhost/workspace.h"

namespace wordhost {
namespace {

using parlino::HostCallBlock;

// Runs one command in a block of its own and returns its status, so nothing passes from step to
// step through the block.
std::int16_t step(std::uint16_t command, const std::function<void(HostCallBlock&)>& args) {
  HostCallBlock block;
  parlino::BeginHostCall(block, platform::kHostNoResult);
  args(block);
  // The three commands that take their arguments as fields are dispatched with 2, the others with
  // 0.
  bool fields = command == 164 || command == 127 || command == 199;
  return parlino::DispatchHostCall(block, command, fields ? 2 : 0, false);
}

std::vector<std::int16_t> show_list(const std::string& path) {
  std::array<char, 260> name{};
  // A path of 260 characters or more is cut to 259 and a terminating zero. The buffer outlives the
  // call that is given its address.
  std::snprintf(name.data(), name.size(), "%s", path.c_str());
  // A braced list is evaluated from left to right, so the steps run in this order, and the later
  // ones run even when one fails.
  return {step(301, [](auto&) {}),
          step(164,
               [&](auto& b) {
                 parlino::AddStringField(b, name.data(), 1, parlino::kDirectionRead, 260);
                 parlino::AddShortField(b, 0, 329, parlino::kDirectionRead);
               }),
          step(237, [](auto&) {}),
          step(127, [](auto& b) { parlino::AddShortField(b, 28, 203, parlino::kDirectionRead); }),
          step(199, [](auto& b) { parlino::AddShortField(b, 1, 584, parlino::kDirectionRead); }),
          step(32892, [](auto& b) { parlino::AddStringArg(b, "Zudid Iduvidez"); })};
}

TEST(TranslationList, TheListFileIsShownInANewWindowInTheNamedFont) {
  testing::HostFixture host;
  DocumentWindow* letter = host.window().workspace().add_document();
  letter->setPlainText(QStringLiteral("Brief"));
  // The literal is split after \xDC because the b and e that follow are hexadecimal digits and
  // would be read into the escape. The byte is Ü in cp1252, and before a b it is not valid UTF-8,
  // so the reader takes its cp1252 path.
  host.directory().write("tralate.txt",
                         "Stichwort;\xDC"
                         "bersetzung;Sprachrichtung;Anlagedatum\r\nhouse;Haus;E;12/22/26\r\n");
  EXPECT_EQ(show_list(host.directory().file("tralate.txt")), (std::vector<std::int16_t>(6, 0)));
  DocumentWindow* list = host.window().workspace().active_document();
  ASSERT_NE(list, letter);
  EXPECT_EQ(list->toPlainText(),
            QString::fromUtf8("Stichwort;Übersetzung;Sprachrichtung;Anlagedatum\nhouse;Haus;E;12/22/26\n"));
  EXPECT_EQ(list->font().family(), QStringLiteral("Zudid Iduvidez"));
  // The 28 given to command 127 comes out as 14 points.
  EXPECT_EQ(list->font().pointSizeF(), 14.0);
  EXPECT_EQ(list->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(letter->toPlainText(), QStringLiteral("Brief"));
}

TEST(TranslationList, AMissingListFileIsRefusedAndReported) {
  testing::HostFixture host;
  std::vector<std::int16_t> results = show_list(host.directory().file("missing.txt"));
  // Index 1 is the step that carries the file name, command 164.
  EXPECT_EQ(results[1], kFileNotReadable);
  EXPECT_TRUE(host.window().statusBar()->currentMessage().contains(QStringLiteral("missing.txt")));
}

}  // namespace
}  // namespace wordhost
