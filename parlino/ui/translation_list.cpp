/*
 * Builds dated lines of four semicolon-separated fields and appends them to the file named in the
 * settings, or has the host show that file. AppendTranslation puts the line together first, then
 * finds the end of the list, writing the header if the file has to be created, and writes the line
 * there. Both public actions read the path anew on each call and treat an empty one as no list
 * configured. User-visible text is written as UTF-8 in the source and converted to cp1252 before
 * use.
 */
#include "parlino/ui/translation_list.h"

#include <ctime>

#include "parlino/host/host_requests.h"
#include "parlino/ui/message_dialogs.h"
#include "parlino/ui/window_settings.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/file_services.h"

namespace parlino::ui {
namespace {

constexpr std::string_view kPhoneticFace = "Zudid Iduvidez";
constexpr int kMissingListHelp = 120;

// Takes the time from the platform clock, so an installed clock source also decides the date, and
// breaks it down in the local time zone.
std::string Date() {
  const std::time_t now = static_cast<std::time_t>(platform::seconds_since_1970());
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  // tm_mon counts from 0 and tm_year from 1900, so month 2 prints as 03 and year 124 as 24.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
  return text;
}

// A write that moves fewer bytes than asked counts as a failure even when no error is reported.
bool WriteAll(platform::FileHandle file, std::uint32_t at, std::string_view bytes) {
  const platform::IoResult written = platform::files().write_at(file, at, bytes.data(), bytes.size());
  return written.error == 0 && written.moved == bytes.size();
}

}  // namespace

std::string TranslationLine(std::string_view keyword, std::string_view translation, char direction) {
  // substr takes a shorter translation whole; the cut counts bytes, which in cp1252 are
  // characters.
  std::string field(translation.substr(0, kTranslationFieldLength));
  for (char& c : field) {
    // A semicolon would start another field and a line break another record, so each becomes one
    // blank and the length stays the same.
    if (c == ';' || c == '\r' || c == '\n') c = ' ';
  }
  std::string line(keyword);
  line += ';';
  line += field;
  line += ';';
  line += direction;
  line += ';';
  line += Date();
  return line;
}

std::string TranslationListHeader(settings::UiLanguage language) {
  const std::string_view utf8 = language == settings::UiLanguage::english
                                    ? "Keyword;Translation;Language;Created on"
                                    : "Stichwort;Übersetzung;Sprachrichtung;Anlagedatum";
  return platform::utf8_to_cp1252(utf8).value_or(std::string());
}

int AppendTranslation(std::string_view keyword, std::string_view translation, char direction,
                      settings::UiLanguage language) {
  const std::string line = TranslationLine(keyword, translation, direction) + "\r\n";
  const std::string path = ui::ReadTranslateFile(settings::kPathLimit);
  if (path.empty()) return 0;
  platform::FileServices& files = platform::files();
  platform::FileHandle file = platform::kNoFile;
  std::uint32_t end = 0;
  // exists answers 0 for a file that is there; any other result leads to creating it.
  if (files.exists(path) != 0) {
    if (files.create(path, file) != 0) return 0;
    const std::string header = TranslationListHeader(language) + "\r\n";
    if (!WriteAll(file, 0, header)) {
      files.close(file);
      return 0;
    }
    // The first line goes directly behind the header just written, CR LF included.
    end = static_cast<std::uint32_t>(header.size());
  } else {
    // An existing list is opened without denying others access, and its current size becomes the
    // write position.
    if (files.open(path, platform::Access::read_write, platform::Share::deny_none, file) != 0) return 0;
    files.file_size(file, end);
  }
  WriteAll(file, end, line);
  files.close(file);
  return 1;
}

void ShowTranslationList(settings::UiLanguage language, platform::ui::Window owner) {
  const std::string path = ui::ReadTranslateFile(ui::kTranslateViewLimit);
  if (path.empty()) {
    const std::string_view text = language == settings::UiLanguage::english
                                      ? "Could not find the translation file!"
                                      : "Es ist keine Übersetzungsdatei vorhanden!";
    ShowNotice(language, owner, platform::utf8_to_cp1252(text).value_or(std::string()), kMissingListHelp);
    return;
  }
  ShowFileInHost(path, kPhoneticFace);
}

}  // namespace parlino::ui
