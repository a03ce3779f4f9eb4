// The engine's messages: each in German and English with its help topic. Texts are the
// add-in's own and are kept exactly, spelling included; they come out as cp1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parlino/settings/shared_settings.h"

namespace parlino::engine {

// The language every message and title is chosen by.
using settings::UiLanguage;

inline constexpr int kNoHelpTopic = 999;

struct Message {
  std::string text;  // cp1252
  int helpTopic = kNoHelpTopic;
  friend bool operator==(const Message&, const Message&) = default;
};

// Messages whose text surrounds at most one inserted piece (a keyword, a code).
enum class MessageId {
  notEnoughMemoryEnglishCommand,
  notEnoughMemoryGermanCommand,
  fileTestFailedAtOpen,  // insert: DOS error in lower-case hex
  installationIncorrect,
  inUseOrMacroEnglishCommand,
  inUseOrMacroGermanCommand,
  dictionaryInUse,
  fatalOpenError,  // insert: ISAM error in decimal
  dictionaryDirectoryMissing,
  keyNotFound,
  dataSetReadOnly,  // beyond the Parts; insert: the file that cannot be written
  entrySeekFailed,
  entryReadFailed,
  versionReadFailed,
  reorganizeDatabase,
  fatalReinstall,  // insert: the error text
  userFileDefective,
  userFileDamaged,
  userFileTestFailed,  // insert: DOS error in lower-case hex
  saveSeekFailed,
  offsetFileDefective,
  userFileOpenFailed,
  entryTooLong,
  offsetWriteFailed,
  offsetWriteFailedOnEmpty,
  offerSave,  // insert: the keyword
  enterKeywordFirst,
  keywordExists,  // insert: the keyword
  askAddKeyword,  // insert: the keyword
  keywordAddedMeanwhile,
  onlyUserEntriesDeletable,
  askDeleteKeyword,  // insert: the keyword
  offsetFileLocked,
  entryNotSaved,
};

Message MessageText(MessageId id, UiLanguage language, std::string_view insert = {});

// The system box shown when the platform has no free file handle.
inline constexpr std::string_view kSystemStopCaption = "Morvenhal Hinweis";
std::string TooManyOpenFilesText(UiLanguage language);

// Titles of the entry pane.
std::string DictionaryEntryTitle(UiLanguage language, std::string_view keyword);
std::string UserEntryTitle(UiLanguage language, std::string_view keyword);

// The window caption in debug mode for a shown dictionary entry.
std::string DebugCaption(std::uint32_t dim, std::uint32_t rec, std::uint32_t block);

std::string LowerHex(unsigned value);

}  // namespace parlino::engine
