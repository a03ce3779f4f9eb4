// The lookup window's pictures and keyword rows as they reach the screen, in the real host on
// the real data sets: each picture button's face per state (read back from a grab of the
// button), and the colours of shipped, changed and added keywords, selected or not.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <optional>

#include "parlino/engine/keyword_list.h"
#include "parlino/settings/shared_settings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drawing.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/addin_host.h"
#include "support/ui_test_support.h"

namespace parlino::addin {
namespace {

using namespace platform::ui;
using testing::AddinHost;
using wordhost::HostLanguage;

constexpr int kLeft = 1002, kRight = 1003, kUp = 1004, kDown = 1005, kVersion = 1007, kList = 1009, kLanguage = 1010,
              kSave = 1015, kLabel = 1018, kLookUp = 1006, kPane = 1019, kAdd = 1039, kField = 1008, kClose = 2;
constexpr int kPictures[] = {101, 104, 116, 118, 120, 121, 122, 123, 124, 125, 128, 129, 130,
                             131, 133, 134, 135, 136, 137, 138, 147, 148, 149, 150, 151};

QImage Picture(int number) {
  return QImage(QStringLiteral(PARLINO_SOURCE_DIR "/parlino/resources/bitmaps/bitmap_%1.xpm").arg(number))
      .convertToFormat(QImage::Format_RGB32);
}

QImage Grab(Window control) {
  return platform::ui::testing::widget(control)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture a control shows: the bitmap its face is, pixel for pixel; 0 for none.
int ShownPicture(Window control) {
  const QImage face = Grab(control);
  for (int number : kPictures) {
    if (face == Picture(number)) return number;
  }
  return 0;
}

QAbstractButton* Button(Window control) {
  return qobject_cast<QAbstractButton*>(platform::ui::testing::widget(control));
}

// The picture while the mouse holds the button down; the mouse then leaves it and lets go,
// so that no command runs.
int PressedPicture(Window control) {
  QAbstractButton* button = Button(control);
  QTest::mousePress(button, Qt::LeftButton);
  const int shown = ShownPicture(control);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-10, -10));
  platform::ui::testing::pump();
  return shown;
}

// The picture while the mouse holds the button down; letting go on it then clicks.
int PictureWhileClicking(Window control) {
  QAbstractButton* button = Button(control);
  QTest::mousePress(button, Qt::LeftButton);
  const int shown = ShownPicture(control);
  QTest::mouseRelease(button, Qt::LeftButton);
  platform::ui::testing::pump();
  return shown;
}

// A picture control that draws nothing shows the widget's plain background.
bool ShowsNothing(Window control) {
  const QImage face = Grab(control);
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      if (face.pixel(x, y) != face.pixel(0, 0)) return false;
    }
  }
  return true;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void OpenWindow(AddinHost& host, const char* item) {
  ASSERT_TRUE(host.PickMenuItem("Tools", item));
  ASSERT_NE(host.Dialog(), Window::none);
}

// The row selected as a click selects it: the list's selection and its notification.
void SelectRow(Window dialog, int row) {
  const Window list = dialog_item(dialog, kList);
  send_message(list, kLbSetCurSel, static_cast<WParam>(row));
  send_message(dialog, kWmCommand, kList, make_long(word_of(list), kLbnSelChange));
  platform::ui::testing::pump();
}

// The user writes their own text for the selected entry and saves it from the save button.
void ChangeEntry(AddinHost& host) {
  set_focus(host.Control(kPane));
  platform::ui::testing::type_text(host.Control(kPane), "Eigener Text. ");
  platform::ui::testing::pump();
  ASSERT_TRUE(is_window_enabled(host.Control(kSave)));
  host.Click(kSave);
}

// The user types a new keyword, adds it answering yes, and saves the text the pane offers
// for it; in between they come back to the window, which the question's end leaves
// inactive under this platform.
void AddKeyword(AddinHost& host, const std::string& word) {
  host.TypeInField(word);
  const Window dialog = host.Dialog();
  platform::ui::testing::when_dialog_runs([](Window question) { send_message(question, kWmCommand, kIdOk, 0); });
  host.Click(kAdd);
  platform::ui::testing::widget(dialog)->activateWindow();
  set_focus(dialog_item(dialog, kField));
  platform::ui::testing::pump();
  ASSERT_TRUE(is_window_enabled(host.Control(kSave)));
  host.Click(kSave);
}

TEST(LookupPictures, EachButtonShowsItsPictureWhenUpPressedAndDisabled) {
  AddinHost host;
  host.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
  OpenWindow(host, "Dictionary &English/German");
  struct Faces {
    int id, normal, pressed, disabled;
  };
  const Faces table[] = {{kLeft, 120, 124, 149},
                         {kRight, 121, 123, 147},
                         {kUp, 118, 122, 148},
                         {kDown, 116, 125, 150},
                         {kAdd, 137, 138, 151}};
  for (const Faces& faces : table) {
    const Window control = host.Control(faces.id);
    EXPECT_EQ(ShownPicture(control), faces.normal) << faces.id;
    EXPECT_EQ(PressedPicture(control), faces.pressed) << faces.id;
    enable_window(control, false);
    EXPECT_EQ(ShownPicture(control), faces.disabled) << faces.id;
    enable_window(control, true);
    EXPECT_EQ(ShownPicture(control), faces.normal) << faces.id;
  }
  EXPECT_EQ(host.ControlText(kField), "house") << "no press ran a command";
  // A shipped entry has no other version, and nothing is changed to save.
  EXPECT_EQ(ShownPicture(host.Control(kVersion)), 130);
  EXPECT_EQ(ShownPicture(host.Control(kSave)), 134);
  // The keyword language has only its normal picture: pressed or disabled it draws nothing.
  const Window language = host.Control(kLanguage);
  EXPECT_EQ(ShownPicture(language), 101);
  EXPECT_EQ(PressedPicture(language), 0);
  QTest::mousePress(Button(language), Qt::LeftButton);
  EXPECT_TRUE(ShowsNothing(language));
  QTest::mouseRelease(Button(language), Qt::LeftButton, {}, QPoint(-10, -10));
  enable_window(language, false);
  EXPECT_TRUE(ShowsNothing(language));
  host.Click(kClose);
}

TEST(LookupPictures, TheButtonsTakeTheSizesOfTheirPictures) {
  AddinHost host;
  host.OpenDocument(QStringLiteral("house"), QStringLiteral("ouse"));
  OpenWindow(host, "Dictionary &English/German");
  const std::pair<int, QSize> sizes[] = {{kLeft, {18, 20}}, {kRight, {18, 20}},   {kUp, {20, 18}},
                                         {kDown, {20, 18}}, {kVersion, {17, 15}}, {kSave, {17, 15}},
                                         {kAdd, {17, 15}},  {kLanguage, {13, 11}}};
  for (const auto& [id, size] : sizes) {
    const Rect rect = window_rect(host.Control(id));
    EXPECT_EQ(QSize(rect.right - rect.left, rect.bottom - rect.top), size) << id;
  }
  host.Click(kClose);
}

TEST(LookupPictures, WithoutADocumentTheCursorButtonsShowTheirDisabledPictures) {
  AddinHost host(HostLanguage::german);
  ASSERT_TRUE(host.PickMenuItem("Extras", "W\xC3\xB6rterbuch &Deutsch/Englisch"));
  ASSERT_NE(host.Dialog(), Window::none);
  const std::pair<int, int> faces[] = {{kLeft, 149}, {kRight, 147}, {kUp, 148}, {kDown, 150}, {kLanguage, 104}};
  for (const auto& [id, picture] : faces) EXPECT_EQ(ShownPicture(host.Control(id)), picture) << id;
  host.Click(kClose);
}

// The window's own procedure, and a subclass that turns the draw requests of one control
// into focus-only ones.
WindowProcedure g_lookupProcedure = nullptr;
int g_focusOnlyControl = 0;
LResult FocusOnlyRequests(Window window, Message message, WParam word, LParam value) {
  if (message == kWmDrawItem && static_cast<int>(word) == g_focusOnlyControl) {
    auto* request = reinterpret_cast<DrawItemRequest*>(value);
    request->item_action = kOdaFocus;
    request->item_state |= kOdsFocus;
  }
  return call_window_procedure(g_lookupProcedure, window, message, word, value);
}

TEST(LookupPictures, AFocusOnlyRequestDrawsNothing) {
  AddinHost host;
  host.OpenDocument(QStringLiteral("house"), QStringLiteral("ouse"));
  OpenWindow(host, "Dictionary &English/German");
  for (const int id : {kLeft, kAdd, kLanguage}) {
    g_focusOnlyControl = id;
    g_lookupProcedure = set_window_procedure(host.Dialog(), FocusOnlyRequests);
    EXPECT_TRUE(ShowsNothing(host.Control(id))) << id;
    set_window_procedure(host.Dialog(), g_lookupProcedure);
    EXPECT_FALSE(ShowsNothing(host.Control(id))) << id;
  }
  host.Click(kClose);
}

TEST(LookupPictures, TheVersionSwitchShowsWhichTextIsOnDisplayAndSwitchesOncePerPress) {
  AddinHost host;
  host.UseOwnDataSet();
  host.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
  OpenWindow(host, "Dictionary &English/German");
  set_focus(host.Control(kPane));
  platform::ui::testing::type_text(host.Control(kPane), "Eigener Text. ");
  platform::ui::testing::pump();
  EXPECT_EQ(ShownPicture(host.Control(kSave)), 131) << "a changed entry waits to be saved";
  EXPECT_EQ(PictureWhileClicking(host.Control(kSave)), 133);
  EXPECT_EQ(ShownPicture(host.Control(kSave)), 134);
  ASSERT_EQ(host.ControlText(kLabel), "User entry [house]:");
  const Window version = host.Control(kVersion);
  EXPECT_EQ(ShownPicture(version), 128) << "the user's text on display";
  platform::ui::testing::save_shot(host.Dialog(), "lookup_version_user");

  EXPECT_EQ(PictureWhileClicking(version), 135);
  EXPECT_EQ(host.ControlText(kLabel), "Dictionary entry [house]:");
  EXPECT_EQ(ShownPicture(version), 129) << "the dictionary's text on display";
  platform::ui::testing::save_shot(host.Dialog(), "lookup_version_dictionary");

  EXPECT_EQ(PictureWhileClicking(version), 136);
  EXPECT_EQ(host.ControlText(kLabel), "User entry [house]:");
  EXPECT_EQ(ShownPicture(version), 128);

  // Looking the word up again while the dictionary's text is on display shows the user's:
  // the face follows on screen, though the button stays enabled.
  host.Click(kVersion);
  ASSERT_EQ(host.ControlText(kLabel), "Dictionary entry [house]:");
  {
    PaintCounter counter(platform::ui::testing::widget(version));
    host.Click(kLookUp);
    EXPECT_EQ(host.ControlText(kLabel), "User entry [house]:");
    EXPECT_GT(counter.paints, 0);
  }
  EXPECT_EQ(ShownPicture(version), 128);

  // Released, the face names the dictionary's text before the command shows it: the
  // question of the command sees the new face over the old text.
  platform::ui::testing::type_text(host.Control(kPane), "Mehr. ");
  std::optional<int> faceWhileAsked;
  std::string labelWhileAsked;
  const Window label = host.Control(kLabel);
  platform::ui::testing::when_dialog_runs([&](Window question) {
    faceWhileAsked = ShownPicture(version);
    labelWhileAsked = window_text(label);
    send_message(question, kWmCommand, kIdCancel, 0);
  });
  host.Click(kVersion);
  EXPECT_EQ(faceWhileAsked, 129);
  EXPECT_EQ(labelWhileAsked, "User entry [house]:");
  EXPECT_EQ(window_text(label), "Dictionary entry [house]:");
  EXPECT_EQ(ShownPicture(version), 129);
  host.Click(kClose);
}

// Colours as the settings hold them: red in the low byte.
QRgb ColourOf(std::uint32_t colour) { return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

bool HasPixel(const QImage& image, const QRect& rect, QRgb colour) {
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (image.pixel(x, y) == colour) return true;
    }
  }
  return false;
}

// The first column inside the frame that holds a pixel other than the background.
int FirstTextColumn(const QImage& image, const QRect& rect, QRgb background) {
  for (int x = rect.left() + 1; x < rect.right(); ++x) {
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
      if (image.pixel(x, y) != background) return x - rect.left();
    }
  }
  return -1;
}

// A picture of the list and the rectangle of a row in it.
QImage ListPicture(Window dialog, int row, QRect& rect) {
  auto* list = qobject_cast<QListWidget*>(platform::ui::testing::widget(dialog_item(dialog, kList)));
  rect = list->visualItemRect(list->item(row));
  return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct Colours {
  const char* name;
  std::optional<std::uint32_t> newColor, changeColor;
  std::uint32_t added, changed;
};

TEST(LookupRows, ShippedChangedAndAddedKeywordsInTheirColoursSelectedOrNot) {
  const Colours cases[] = {{"default colours", std::nullopt, std::nullopt, 0xFF0000, 0x0000FF},
                           {"custom colours", 0x008000, 0x800080, 0x008000, 0x800080}};
  for (const Colours& colours : cases) {
    SCOPED_TRACE(colours.name);
    AddinHost host;
    host.UseOwnDataSet();
    if (colours.newColor) {
      settings::WriteSetting(settings::kSettingsSection, "NewColor", std::to_string(*colours.newColor));
      settings::WriteSetting(settings::kSettingsSection, "ChangeColor", std::to_string(*colours.changeColor));
    }
    host.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
    OpenWindow(host, "Dictionary &English/German");
    ChangeEntry(host);
    AddKeyword(host, "house alarm");
    host.TypeInField("house");
    const Window dialog = host.Dialog();
    const std::vector<std::string> rows = host.ListRows();
    const auto added = std::find(rows.begin(), rows.end(), "house alarm");
    ASSERT_NE(added, rows.end());
    const int addedRow = static_cast<int>(added - rows.begin());
    ASSERT_EQ(rows[0], "house");
    if (std::string(colours.name) == "default colours") {
      SelectRow(dialog, 1);
      set_focus(dialog_item(dialog, kField));
      platform::ui::testing::pump();
      platform::ui::testing::save_shot(host.Dialog(), "lookup_added_and_changed");
    }
    struct Row {
      int row;
      QRgb colour;
    };
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), grey = qRgb(0x80, 0x80, 0x80);
    const Row table[] = {{0, ColourOf(colours.changed)}, {1, black}, {addedRow, ColourOf(colours.added)}};
    for (const Row& selected : table) {
      SelectRow(dialog, selected.row);
      for (const bool focused : {true, false}) {
        platform::ui::testing::widget(dialog)->activateWindow();
        set_focus(dialog_item(dialog, focused ? kList : kField));
        platform::ui::testing::pump();
        ASSERT_EQ(focus_window() == dialog_item(dialog, kList), focused);
        for (const Row& row : table) {
          SCOPED_TRACE(::testing::Message() << "row " << row.row << " with row " << selected.row << " selected"
                                            << (focused ? ", list focused" : ""));
          QRect rect;
          const QImage image = ListPicture(dialog, row.row, rect);
          const QRect inside = rect.adjusted(1, 1, -1, -1);
          const bool isSelected = row.row == selected.row;
          const QRgb background = isSelected ? row.colour : white;
          EXPECT_EQ(image.pixel(rect.right() - 1, rect.center().y()), background);
          EXPECT_TRUE(HasPixel(image, inside, isSelected ? white : row.colour));
          EXPECT_EQ(image.pixel(rect.left(), rect.top()), !isSelected ? white : focused ? grey : black);
          EXPECT_EQ(image.pixel(rect.right(), rect.bottom()), !isSelected ? white : focused ? grey : black);
          const int first = FirstTextColumn(image, rect, background);
          EXPECT_GE(first, 3) << "the text starts 3 pixels in";
          EXPECT_LE(first, 5);
        }
      }
    }
    host.Click(kClose);
  }
}

// A subclass that hands the window the list's draw requests changed: each row of an
// unknown state, or the item of an empty list.
engine::KeywordRow g_unknownRow;
bool g_emptyListItem = false;
LResult ChangedRowRequests(Window window, Message message, WParam word, LParam value) {
  if (message == kWmDrawItem && static_cast<int>(word) == kList) {
    auto* request = reinterpret_cast<DrawItemRequest*>(value);
    if (g_emptyListItem) {
      request->item_index = -1;
    } else {
      g_unknownRow = *reinterpret_cast<const engine::KeywordRow*>(request->item_data);
      g_unknownRow.state = static_cast<engine::EntryState>('X');
      request->item_data = reinterpret_cast<LParam>(&g_unknownRow);
    }
  }
  return call_window_procedure(g_lookupProcedure, window, message, word, value);
}

TEST(LookupRows, ARowOfUnknownStateAndTheItemOfAnEmptyListAreNotPainted) {
  AddinHost host;
  host.OpenDocument(QStringLiteral("house"), QStringLiteral("ouse"));
  OpenWindow(host, "Dictionary &English/German");
  const Window dialog = host.Dialog();
  for (const bool emptyListItem : {false, true}) {
    g_emptyListItem = emptyListItem;
    g_lookupProcedure = set_window_procedure(dialog, ChangedRowRequests);
    QRect rect;
    const QImage image = ListPicture(dialog, 0, rect);
    set_window_procedure(dialog, g_lookupProcedure);
    const QRgb background = image.pixel(rect.topLeft());
    EXPECT_FALSE(HasPixel(image, rect, qRgb(0, 0, 0))) << emptyListItem;
    EXPECT_EQ(FirstTextColumn(image, rect, background), -1) << emptyListItem;
  }
  QRect rect;
  const QImage image = ListPicture(dialog, 0, rect);
  EXPECT_GE(FirstTextColumn(image, rect, image.pixel(rect.right() - 1, rect.center().y())), 3) << "drawn again";
  host.Click(kClose);
}

}  // namespace
}  // namespace parlino::addin
