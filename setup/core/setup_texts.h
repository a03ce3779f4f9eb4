// Every text setup shows, in German and English, as cp1252 bytes and kept exactly as the
// program has always shown them (spelling and spacing included). "%s" marks where a name
// goes, filled in order by fill_in.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "setup/core/setup_language.h"

namespace setup {

struct SetupText {
  std::string_view german;
  std::string_view english;

  std::string_view in(SetupLanguage language) const { return language == SetupLanguage::german ? german : english; }
};

inline constexpr int kNoHelp = 999;
inline constexpr int kHelpContents = 0;
// The messages' text buffer: longer texts are cut to its size less one.
inline constexpr std::size_t kOutputTextSize = 1024;

// The language question: German first, then English, in one text.
extern const std::string_view kLanguageQuestion;

extern const SetupText kNothingInstalled;
extern const SetupText kInstallationSucceeded;
extern const SetupText kDirectoryNotCreated;
extern const SetupText kPleaseWait;
extern const SetupText kInstallationCancelled;      // after a cancelled disk prompt
extern const SetupText kInstallationCancelledLine;  // appended to a failure's text
extern const SetupText kStartupDirectorySet;
extern const SetupText kSourceUnreadable;  // source name, source directory
extern const SetupText kOutOfDiskSpace;    // destination name, destination directory (German)
extern const SetupText kTemporaryFileLeft;
extern const SetupText kFileInUse;         // destination name
extern const SetupText kDirectoryMissing;  // destination directory
extern const SetupText kOutOfMemory;
extern const SetupText kInsertDisk;  // the disk prompt's request, before the label

// The text with each "%s" replaced by the next value (values beyond the marks are
// ignored, marks beyond the values stay empty), cut to kOutputTextSize - 1 bytes.
std::string fill_in(std::string_view text, std::initializer_list<std::string_view> values);

// The text cut to kOutputTextSize - 1 bytes.
std::string within_output_buffer(std::string text);

}  // namespace setup
