// The dictionary directory dialog: its proposal, what OK and Cancel store, and the data-set
// opening that asks with it until the files are found or the user cancels.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>

#include "data_set_fixture.h"
#include "parlino/engine/dictionary_engine.h"
#include "parlino/ui/addin_user.h"
#include "parlino/ui/directory_dialog.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/profile.h"
#include "platform/ui/ctl3d.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "support/ui_test_support.h"
#include "testing/temporary_windows_directory.h"

namespace parlino::ui {
namespace {

using platform::ui::Window;
using settings::UiLanguage;
namespace pt = platform::ui::testing;

class DirectoryDialog : public ::testing::Test {
 protected:
  // The default "<unset>" tells a missing key from an empty value. 300 is well beyond the 79
  // characters the dialog keeps, so a shortened path seen in a test was shortened by the dialog.
  std::string SettingsText() const {
    return platform::read_profile_string(settings::kSettingsSection, settings::kKeyDictionaryDirectory, "<unset>", 300,
                                         settings::SettingsFilePath());
  }
  // Shows the dialog, reads its proposal, then types `typed` (when given) and presses `key`.
  std::pair<std::int16_t, std::string> Run(UiLanguage language, const char* typed, int key) {
    std::string proposal;
    // The handler has to be in place first, because AskForDictionaryDirectory returns only when
    // the dialog has ended. For the same reason it can capture locals by reference.
    pt::when_dialog_runs([&](Window dialog) {
      const Window edit = platform::ui::dialog_item(dialog, kDirectoryEditId);
      proposal = platform::ui::window_text(edit);
      if (typed != nullptr) {
        // Emptied first, so that the typed text replaces the proposal and is not added to it.
        platform::ui::set_window_text(edit, "");
        pt::type_text(edit, typed);
      }
      pt::press_key(edit, key);
    });
    const std::int16_t result = AskForDictionaryDirectory(language, Window::none);
    return {result, proposal};
  }
  parlino::testing::TemporaryWindowsDirectory windows_;
};

TEST_F(DirectoryDialog, ProposesTheSettingElseTheHostDirectoryWithParlinoElseNothing) {
  struct Case {
    const char* name;
    const char* dictionaryDirectory;
    const char* hostDirectory;
    const char* proposal;
  };
  // A backslash goes before PARLINO only when the host directory lacks one; a stored setting is
  // proposed as it stands, with nothing appended.
  const Case cases[] = {
      {"neither set", nullptr, nullptr, ""},
      {"host directory with a trailing backslash", nullptr, "C:\\WINWORD\\", "C:\\WINWORD\\PARLINO"},
      {"host directory without one", nullptr, "C:\\WINWORD", "C:\\WINWORD\\PARLINO"},
      {"the setting first", "D:\\DICT", "C:\\WINWORD", "D:\\DICT"},
  };
  for (const Case& step : cases) {
    // Each case starts without a settings file. Otherwise a directory written by an earlier case
    // would still be there, and a null entry could not stand for a missing key.
    std::remove(settings::SettingsFilePath().c_str());
    if (step.dictionaryDirectory != nullptr) settings::WriteDictionaryDirectory(step.dictionaryDirectory);
    if (step.hostDirectory != nullptr)
      settings::WriteSetting(settings::kHostSection, settings::kKeyIniPath, step.hostDirectory);
    EXPECT_EQ(Run(UiLanguage::german, nullptr, Qt::Key_Escape),
              (std::pair<std::int16_t, std::string>{0, step.proposal}))
        << step.name;
  }
}

TEST_F(DirectoryDialog, OkStoresTheTypedDirectoryUpperCasedAndAtMost79Characters) {
  // The ö is typed as the UTF-8 bytes C3 B6 and stored as the single cp1252 byte D6, its capital,
  // so this covers the conversion and the upper-casing of a letter outside ASCII.
  EXPECT_EQ(Run(UiLanguage::english, "c:\\w\xC3\xB6rter\\parlino", Qt::Key_Return).first, 1);
  EXPECT_EQ(SettingsText(), "C:\\W\xD6RTER\\PARLINO");
  // 3 + 90 = 93 characters are typed and 79 are kept: the 3 of the drive and root, then 76
  // letters.
  const std::string longPath = "c:\\" + std::string(90, 'a');
  EXPECT_EQ(Run(UiLanguage::english, longPath.c_str(), Qt::Key_Return).first, 1);
  EXPECT_EQ(SettingsText(), "C:\\" + std::string(76, 'A'));
}

TEST_F(DirectoryDialog, CancelWritesNothing) {
  // The host directory provides a proposal, so the test shows that neither it nor the typed text
  // is stored.
  settings::WriteSetting(settings::kHostSection, settings::kKeyIniPath, "C:\\WINWORD");
  EXPECT_EQ(Run(UiLanguage::german, "x:\\typed", Qt::Key_Escape).first, 0);
  EXPECT_EQ(SettingsText(), "<unset>");
}

TEST_F(DirectoryDialog, PicturesInBothLanguagesAndBothLooks) {
  settings::WriteSetting(settings::kHostSection, settings::kKeyIniPath, "C:\\WINWORD\\");
  for (const bool threeDimensional : {false, true}) {
    if (threeDimensional) platform::ui::register_3d_look();
    for (const auto& [language, name] :
         {std::pair{UiLanguage::german, "Setup"}, std::pair{UiLanguage::english, "SetupE"}}) {
      // The name, for example SetupE_3d, is built before the dialog opens and is owned by the
      // handler.
      pt::when_dialog_runs([&, shot = std::string(name) + (threeDimensional ? "_3d" : "_plain")](Window dialog) {
        pt::save_shot(dialog, shot);
        platform::ui::end_dialog(dialog, 0);
      });
      AskForDictionaryDirectory(language, Window::none);
    }
    // Undone after each pass, so the 3D look does not reach later tests.
    platform::ui::unregister_3d_look();
  }
}

class OpeningAsksForTheDirectory : public DirectoryDialog {
 protected:
  void SetUp() override {
    // data_ receives a set of two entries while empty_ stays without files, which gives the tests
    // a right and a wrong directory.
    engine::testing::WriteDataSet(data_.path(), engine::Direction::englishGerman,
                                  {{"house", "Haus"}, {"tree", "Baum"}});
    engine_.AcquireEngine();
    user_.AttachEngine(&engine_);
  }
  void TearDown() override { engine_.ReleaseEngine(); }
  parlino::testing::TempDir data_;
  parlino::testing::TempDir empty_;
  // Must stand before engine_, which is constructed with it; members are destroyed in reverse, so
  // the user also outlives the engine. SetUp adds the link in the other direction with
  // AttachEngine.
  AddinUser user_{UiLanguage::english, Window::none};
  engine::DictionaryEngine engine_{user_, UiLanguage::english};
};

TEST_F(OpeningAsksForTheDirectory, UntilTheFilesAreFound) {
  settings::WriteSetting(settings::kHostSection, settings::kKeyIniPath, "C:\\WINWORD\\");
  std::vector<std::string> proposals;
  const std::string wrong = empty_.path();
  const std::string right = data_.path();
  pt::when_dialog_runs([&](Window first) {
    const Window edit = platform::ui::dialog_item(first, kDirectoryEditId);
    proposals.push_back(platform::ui::window_text(edit));
    platform::ui::set_window_text(edit, wrong);
    pt::press_key(edit, Qt::Key_Return);
    // Installed from inside the first handler, so it is ready before the engine finds nothing in
    // the wrong directory and asks again.
    pt::when_dialog_runs([&](Window second) {
      const Window again = platform::ui::dialog_item(second, kDirectoryEditId);
      proposals.push_back(platform::ui::window_text(again));
      platform::ui::set_window_text(again, "");
      pt::type_text(again, right);
      pt::press_key(again, Qt::Key_Return);
    });
  });
  EXPECT_EQ(engine_.OpenDictionarySet(engine::Direction::englishGerman), engine::kOpenOk);
  auto upper = [](std::string text) { return platform::ansi_upper(text); };
  // The second proposal is the wrong directory in capitals: OK had already stored it, and a stored
  // setting comes before the host directory.
  EXPECT_EQ(proposals, (std::vector<std::string>{"C:\\WINWORD\\PARLINO", upper(wrong)}));
  EXPECT_EQ(SettingsText(), upper(right));
  EXPECT_EQ(engine_.entryCount(), 2u);
}

TEST_F(OpeningAsksForTheDirectory, CancelEndsWith99AndWritesNothing) {
  pt::when_dialog_runs(
      [](Window dialog) { pt::press_key(platform::ui::dialog_item(dialog, kDirectoryEditId), Qt::Key_Escape); });
  // Escape ends the opening instead of leading to another question, and the key stays missing
  // rather than empty.
  EXPECT_EQ(engine_.OpenDictionarySet(engine::Direction::englishGerman), engine::kOpenReported);
  EXPECT_EQ(SettingsText(), "<unset>");
}

}  // namespace
}  // namespace parlino::ui
