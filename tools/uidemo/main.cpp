// uidemo: shows the add-in's dialogs built so far, with the add-in's real messages, for
// looking at them by eye.
//
//   uidemo [--language de|en] [--plain]            one dialog after the other (close each)
//   uidemo --pictures DIR [--plain]                 writes DIR/<template>.png of each, both languages
//
// --plain shows the plain look ("CTL3D" = "1"); the three-dimensional look is the default.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "parlino/engine/messages.h"
#include "parlino/ui/directory_dialog.h"
#include "parlino/ui/message_dialogs.h"
#include "platform/ui/application.h"
#include "platform/ui/ctl3d.h"
#include "platform/ui/dialog.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace {

using parlino::engine::MessageId;
using parlino::engine::MessageText;
using parlino::settings::UiLanguage;
namespace pu = platform::ui;
namespace ui = parlino::ui;

// A message dialog to show: question chooses between AskYesNo and ShowNotice when the dialogs are
// run, while the pictures use only the name and the message.
struct Shown {
  const char* templateName;
  bool question;
  MessageId message;
};

// The English templates carry an E after the German name: MSGBOX becomes MSGBOXE, Setup becomes
// SetupE.
const char* Suffix(UiLanguage language) { return language == UiLanguage::english ? "E" : ""; }

std::vector<Shown> MessageDialogs() {
  return {{"MSGBOX", false, MessageId::dictionaryInUse}, {"MSGBOXYESNO", true, MessageId::offerSave}};
}

// Makes each dialog without running it, and writes its picture.
int WritePictures(const std::string& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  // The templates have to be registered before create_dialog asks for them by name.
  ui::RegisterMessageTemplates();
  ui::RegisterDirectoryTemplates();
  int failures = 0;
  for (const UiLanguage language : {UiLanguage::german, UiLanguage::english}) {
    std::vector<std::pair<std::string, pu::Window>> made;
    for (const Shown& shown : MessageDialogs()) {
      const std::string name = std::string(shown.templateName) + Suffix(language);
      // The dialog gets only the address of this request, which ends with the loop round, so it
      // must not be used once create_dialog has returned.
      ui::MessageRequest request{MessageText(shown.message, language, "Haus").text, 30};
      made.emplace_back(
          name, pu::create_dialog(name, pu::Window::none, ui::MSGHILFEBOX, reinterpret_cast<pu::LParam>(&request)));
    }
    const std::string setup = std::string("Setup") + Suffix(language);
    made.emplace_back(setup, pu::create_dialog(setup, pu::Window::none, ui::SETUP));
    for (const auto& [name, dialog] : made) {
      pu::show_window(dialog, true);
      // Lets the shown dialog handle its waiting messages, painting among them, before its picture
      // is taken.
      pu::process_pending_messages();
      const std::string path = directory + "/" + name + ".png";
      if (pu::save_window_picture(dialog, path)) {
        std::printf("%s\n", path.c_str());
      } else {
        // A picture that cannot be written does not stop the others; it only makes the exit code
        // 1.
        std::fprintf(stderr, "uidemo: cannot write %s\n", path.c_str());
        ++failures;
      }
      pu::destroy_window(dialog);
    }
  }
  return failures == 0 ? 0 : 1;
}

// Each call returns when its dialog is closed, and the number printed is the dialog's answer.
int ShowOneAfterAnother(UiLanguage language) {
  for (const Shown& shown : MessageDialogs()) {
    const std::string text = MessageText(shown.message, language, "Haus").text;
    const int answer = shown.question ? ui::AskYesNo(language, pu::Window::none, text, 30)
                                      : ui::ShowNotice(language, pu::Window::none, text, 999);
    std::printf("%s%s: %d\n", shown.templateName, Suffix(language), answer);
  }
  std::printf("Setup%s: %d\n", Suffix(language), ui::AskForDictionaryDirectory(language, pu::Window::none));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  UiLanguage language = UiLanguage::german;
  std::string pictures;
  bool plain = false;
  for (int i = 1; i < argc; ++i) {
    // An option that lacks its value fails the i + 1 < argc test and falls through to the usage
    // message with exit code 2. Any language other than "en" selects German.
    if (std::strcmp(argv[i], "--language") == 0 && i + 1 < argc) {
      language = std::strcmp(argv[++i], "en") == 0 ? UiLanguage::english : UiLanguage::german;
    } else if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) {
      pictures = argv[++i];
    } else if (std::strcmp(argv[i], "--plain") == 0) {
      plain = true;
    } else {
      std::fprintf(stderr, "usage: uidemo [--language de|en] [--plain] [--pictures DIR]\n");
      return 2;
    }
  }
  pu::start_window_system();
  // The look is set up after the window system has started and before the first dialog is made.
  if (!plain) pu::register_3d_look();
  // With --pictures the chosen language plays no part, since WritePictures goes through both.
  return pictures.empty() ? ShowOneAfterAnother(language) : WritePictures(pictures);
}
