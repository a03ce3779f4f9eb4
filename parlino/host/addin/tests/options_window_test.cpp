// The options dialog over the lookup window in the real host, opened from the system menu
// and by a double click on the window's background, filled in with the keyboard and ended
// with the mouse.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "parlino/settings/settings_file.h"
#include "parlino/ui/window_settings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/addin_host.h"
#include "support/ui_test_support.h"

namespace parlino::addin {
namespace {

using namespace platform::ui;
using testing::AddinHost;
using wordhost::HostLanguage;

constexpr int kEnglishName = 1023, kGermanName = 1051, kListPath = 1052;
constexpr WParam kOptionsItem = 10001;

// Gives ReadSetting "<unset>" as its fallback, a text no expectation here uses, so a key that was
// not written shows up as such and cannot pass for an empty value.
std::string Setting(std::string_view key) {
  return settings::ReadSetting(settings::kSettingsSection, key, "<unset>", settings::kPathLimit);
}

void ClickIn(Window dialog, int id) {
  QTest::mouseClick(platform::ui::testing::widget(dialog_item(dialog, id)), Qt::LeftButton);
}

// Select-all and Delete come first because typing alone would add to the proposed text and leave
// "Deutsch" standing beside "Deutsch (Schweiz)".
void Retype(Window dialog, int id, const std::string& text) {
  const Window edit = dialog_item(dialog, id);
  set_focus(edit);
  platform::ui::testing::press_key(edit, Qt::Key_A, Qt::ControlModifier);
  platform::ui::testing::press_key(edit, Qt::Key_Delete);
  platform::ui::testing::type_text(edit, text);
}

struct Opener {
  const char* name;
  std::function<void(Window lookup)> open;
};
const Opener kOpeners[] = {
    {"system menu", [](Window lookup) { send_message(lookup, kWmSysCommand, kOptionsItem, 0); }},
    {"double click on the background",
     [](Window lookup) {
       // The point is worked out from the current size so that it stays inside the window: 600 by
       // 400 pixels gives (200, 397), a third across and three pixels above the bottom edge.
       QWidget* window = platform::ui::testing::widget(lookup);
       QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(window->width() / 3, window->height() - 3));
     }},
};

// The caption serves three times: as the expected window title, in the name of the saved picture
// and as the suffix of the test's name.
struct Language {
  HostLanguage host;
  QString menu, item;
  std::string caption;
  int closeButton;  // "Abbruch" / "Close"
};

class OptionsWindow : public ::testing::TestWithParam<Language> {};

// Each opener gets a host with a settings directory of its own, so the second pass meets the
// defaults again. Within a pass the order matters: the OK half saves "Deutsch (Schweiz)", which
// the closing half expects to be proposed and to survive.
TEST_P(OptionsWindow, ProposesTheDefaultsOkWritesWhatWasTypedAndCloseWritesNothing) {
  const Language& language = GetParam();
  for (const Opener& opener : kOpeners) {
    SCOPED_TRACE(opener.name);
    // With the list left unset, the path field has to show the dialog's own proposal. A configured
    // list would already hold the path that is typed below, and the check after OK would prove
    // nothing.
    AddinHost host(language.host, "", AddinHost::TranslationList::unset);
    host.OpenDocument(QStringLiteral("I would like a big house."), QStringLiteral("ouse"));
    ASSERT_TRUE(host.PickMenuItem(language.menu, language.item));
    const Window lookup = host.Dialog();
    ASSERT_NE(lookup, Window::none);

    std::string caption, english, german, path;
    // Armed before the dialog opens, because NextDialog notes the lookup window as the newest
    // dialog and waits for a different one. The script runs later from a timer and fills these
    // strings by reference, so they must outlive it.
    const testing::NextDialog okay([&](Window options) {
      caption = window_text(options);
      english = window_text(dialog_item(options, kEnglishName));
      german = window_text(dialog_item(options, kGermanName));
      path = window_text(dialog_item(options, kListPath));
      platform::ui::testing::save_shot(options, "options_" + language.caption);
      Retype(options, kGermanName, "Deutsch (Schweiz)");
      Retype(options, kListPath, host.translationListPath());
      ClickIn(options, kIdOk);
    });
    opener.open(lookup);
    platform::ui::testing::pump();
    EXPECT_EQ(caption, language.caption);
    EXPECT_EQ(english, "English (US)");
    EXPECT_EQ(german, "Deutsch");
    EXPECT_EQ(path, std::string(PARLINO_ADDIN_DATA) + "\\tralate.txt");
    EXPECT_EQ(Setting(ui::kKeySynonymeGerman), "Deutsch (Schweiz)");
    EXPECT_EQ(Setting(ui::kKeySynonymeEnglish), "English (US)");
    EXPECT_EQ(Setting(ui::kKeyTranslateFile), host.translationListPath());

    // Closed without OK, the dialog writes nothing.
    const testing::NextDialog close([&](Window options) {
      // Read before retyping, this shows that the dialog starts from the saved name and no longer
      // from the default.
      german = window_text(dialog_item(options, kGermanName));
      Retype(options, kGermanName, "Alemannisch");
      Retype(options, kEnglishName, "English (UK)");
      ClickIn(options, language.closeButton);
    });
    opener.open(lookup);
    platform::ui::testing::pump();
    EXPECT_EQ(german, "Deutsch (Schweiz)");
    EXPECT_EQ(Setting(ui::kKeySynonymeGerman), "Deutsch (Schweiz)");
    EXPECT_EQ(Setting(ui::kKeySynonymeEnglish), "English (US)");
    ASSERT_EQ(host.Dialog(), lookup) << "the lookup window stays";
    host.Click(2);
  }
}

// The caption becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    BothInterfaces, OptionsWindow,
    ::testing::Values(Language{HostLanguage::english, "Tools", "Dictionary &English/German", "Options", kIdCancel},
                      Language{HostLanguage::german, "Extras", "Wörterbuch &Englisch/Deutsch", "Optionen", kIdCancel}),
    [](const ::testing::TestParamInfo<Language>& shown) { return shown.param.caption; });

}  // namespace
}  // namespace parlino::addin
