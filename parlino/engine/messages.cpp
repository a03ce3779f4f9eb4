/*
 * Turns a message id, a language and an optional inserted piece into finished cp1252 text with a
 * help topic, and builds the pane titles and the debug caption. MessageText looks the id up in the
 * constant table kMessages, converts the pieces before and after the insert with Ansi, and joins
 * the caller's bytes between them unconverted. The title functions follow the same pattern, so
 * keywords and error texts must arrive already in cp1252. No state is kept between calls.
 */
#include "parlino/engine/messages.h"

#include <array>
#include <cstdio>

#include "platform/kernel/cp1252.h"

namespace parlino::engine {
namespace {

// Each text is written in UTF-8 here as before + insert + after.
struct MessageEntry {
  // MessageText finds a row by this value and not by its place, so rows may stand in another order
  // than the enumerators.
  MessageId id;
  // These view string literals, which live as long as the program, so the table owns no text. A
  // message without an insert keeps its whole text in the before pieces and leaves the after
  // pieces empty.
  std::string_view englishBefore, englishAfter, germanBefore, germanAfter;
  // One topic serves both languages.
  int helpTopic;
};

// Spaces and brackets around an insert belong to the pieces, because nothing is added where they
// are joined. Distinct ids may share a text: the two notEnoughMemory rows differ in English and
// have the same German wording.
constexpr MessageEntry kMessages[] = {
    {MessageId::notEnoughMemoryEnglishCommand, "Not enough memory to start the application!", "",
     "Der Arbeitsspeicher reicht nicht aus, um diese Anwendung zu starten.", "", kNoHelpTopic},
    {MessageId::notEnoughMemoryGermanCommand, "Not enough memory to run the application!", "",
     "Der Arbeitsspeicher reicht nicht aus, um diese Anwendung zu starten.", "", kNoHelpTopic},
    {MessageId::fileTestFailedAtOpen, "Fehler(", "): You will find details of this in the help file.", "Fehler(",
     "): In der Hilfedatei erhalten Sie näheres.", kNoHelpTopic},
    {MessageId::installationIncorrect, "The installation is incorrect! Run <Setup> again.", "",
     "Installation ist nicht korekt! Erneut <Setup> ausführen.", "", kNoHelpTopic},
    {MessageId::inUseOrMacroEnglishCommand, "The dictionary is already in use or macro is activ!", "",
     "Das Wörterbuch wird bereits verwendet oder ein Makrofenster ist aktiv.", "", 20},
    {MessageId::inUseOrMacroGermanCommand, "The dictionary is already in use or macro is activ!!", "",
     "Das Wörterbuch wird bereits verwendet oder ein Makrofenster ist aktiv.", "", 20},
    {MessageId::dictionaryInUse, "The dictionary is already in use!", "", "Das Wörterbuch wird bereits verwendet!", "",
     20},
    {MessageId::fatalOpenError, "Fatal Error(C", ")! The databases need reorganizing.", "Fataler Fehler(C",
     ")! Die Datenbanken müssen reorganisiert werden.", 30},
    {MessageId::dictionaryDirectoryMissing,
     "No dictionary directory is set. Set \"PARLINO-ED\" in section \"Morvenhal\" of the settings file.", "",
     "Es ist kein Wörterbuchverzeichnis eingestellt. Tragen Sie \"PARLINO-ED\" im Abschnitt \"Morvenhal\" der "
     "Einstellungsdatei ein.",
     "", kNoHelpTopic},
    {MessageId::keyNotFound, "Key nicht gefunden!", "", "Key nicht gefunden!", "", kNoHelpTopic},
    {MessageId::entrySeekFailed, "Read error! Reorganize your database.", "",
     "Fehler beim Lesen! Reorganisieren Sie die Datenbank!", "", kNoHelpTopic},
    {MessageId::entryReadFailed, "Read error in the data file! Reorganize your database.", "",
     "Lesefehler in der Datendatei! Reorganisiern Sie die Datenbank.", "", kNoHelpTopic},
    {MessageId::versionReadFailed, "Read error in the data file! Reorganize your database.", "",
     "Positionsfehler in der Datendatei! Reorganisieren Sie die Datenbank.", "", kNoHelpTopic},
    {MessageId::reorganizeDatabase, "Please reorganize your database!", "", "Reorganisiren Sie die Datenbank!", "", 30},
    {MessageId::fatalReinstall, "Fataler Fehler(", ")! Das Programm muß erneut von der Diskette installiert werden.",
     "Fataler Fehler(", ")! Das Programm muß erneut von der Diskette installiert werden.", 30},
    {MessageId::userFileDefective, "Read error in the user file! Reorganize your database.", "",
     "Benutzerdatei ist defekt! Reorganisieren Sie die Datenbank.", "", 30},
    {MessageId::userFileDamaged, "Read error in the user file! Reorganize your database.", "",
     "Die Benutzerdatei hat Schaden erlitten! Reorganisieren Sie die Datenbank.", "", 30},
    {MessageId::userFileTestFailed, "Error(", "): You will find details of this in the help file.", "Error(",
     "): In der Hilfedatei erhalten Sie näheres.", 50},
    {MessageId::saveSeekFailed, "Read error in the data file! Reorganize your database.", "",
     "Lesefehler in der Datendatei! Reorganisieren Sie die Datenbank.", "", 30},
    {MessageId::offsetFileDefective, "The dictionary offset file is defective!", "",
     "Die Zuordnungsdatei aufs Wörterbuch hat einen defekt!", "", 30},
    {MessageId::userFileOpenFailed, "Read error in the data file! Reorganize your database.", "",
     "Fehler beim Öffnen der Benutzerdatenbank! Reorganisieren Sie die Datenbank.", "", 80},
    {MessageId::entryTooLong, "The entry is too long, please condense it!", "", "Eintrag zu lang. Bitte kürzen!", "",
     90},
    {MessageId::offsetWriteFailed, "Error on writing to the offset file!", "",
     "Fehler beim schreiben in die Offsetdatei!", "", 30},
    {MessageId::offsetWriteFailedOnEmpty, "Fehler beim schreiben in die Offsetdatei!", "",
     "Fehler beim schreiben in die Offsetdatei!", "", 30},
    {MessageId::offerSave, "The entry <", "> has been changed! Do you want to save it?", "Der Eintrag <",
     "> wurde verändert! Wollen Sie diesen Eintrag speichern?", kNoHelpTopic},
    {MessageId::enterKeywordFirst, "You must first enter the new word in the keyword input field!", "",
     "Geben Sie bitte erst im Stichwort-Eingabefeld das neue Wort ein!", "", kNoHelpTopic},
    {MessageId::keywordExists, "The keyword <", "> is already in the database!", "Das Stichwort <",
     "> ist bereits in der Datenbank!", kNoHelpTopic},
    {MessageId::askAddKeyword, "Do you want to add the keyword <", ">?", "Wollen Sie das Stichwort <", "> anlegen?",
     kNoHelpTopic},
    {MessageId::keywordAddedMeanwhile, "This keyword is already in the database!", "",
     "Das Stichwort ist bereits in der Datenbank!", "", kNoHelpTopic},
    {MessageId::onlyUserEntriesDeletable, "You may only delete entries that were created by the user!", "",
     "Es können nur Einträge, die vom Anwender angelegt worden sind, gelöscht werden!", "", kNoHelpTopic},
    {MessageId::askDeleteKeyword, "Do you really want to delete the keyword <", ">?", "Wollen Sie das Stichwort <",
     "> wirklich löschen?", kNoHelpTopic},
    {MessageId::offsetFileLocked, "The dictionary is busy in another program. Please try again.", "",
     "Das Wörterbuch wird gerade von einem anderen Programm bearbeitet. Bitte versuchen Sie es erneut.", "", 20},
    {MessageId::entryNotSaved, "The entry could not be saved! Reorganize your database.", "",
     "Der Eintrag konnte nicht gespeichert werden! Reorganisieren Sie die Datenbank.", "", 80},
};

// Literals above are valid UTF-8 within cp1252's repertoire by construction.
std::string Ansi(std::string_view utf8) { return platform::utf8_to_cp1252(utf8).value_or(std::string(utf8)); }

}  // namespace

// For keywordExists in German with the insert "Haus", the pieces "Das Stichwort <" and "> ist
// bereits in der Datenbank!" give "Das Stichwort <Haus> ist bereits in der Datenbank!" with
// kNoHelpTopic.
Message MessageText(MessageId id, UiLanguage language, std::string_view insert) {
  for (const MessageEntry& entry : kMessages) {
    if (entry.id != id) continue;
    // German is the fallback: a language value other than english selects the German pieces.
    const bool english = language == UiLanguage::english;
    std::string text = Ansi(english ? entry.englishBefore : entry.germanBefore);
    // The insert must bypass Ansi: a cp1252 "ü" is the single byte 0xFC, which is not valid UTF-8.
    // An empty insert adds nothing, and the two pieces then meet directly.
    text += insert;
    text += Ansi(english ? entry.englishAfter : entry.germanAfter);
    return {std::move(text), entry.helpTopic};
  }
  // An id without a row ends here and yields an empty text with kNoHelpTopic, the defaults of
  // Message, so a caller can recognise the case by the empty text.
  return {};
}

// Stands outside the table and returns text alone: it has no MessageId and no help topic. The
// German wording contains umlauts and "ß", hence the conversion.
std::string TooManyOpenFilesText(UiLanguage language) {
  return Ansi(language == UiLanguage::english ? "Close one or more applications in order to continue."
                                              : "Schließen Sie eine oder mehrere Anwendungen, um fortzufahren.");
}

std::string DictionaryEntryTitle(UiLanguage language, std::string_view keyword) {
  // The "ö" of the German title takes two bytes in UTF-8 and one in cp1252, so the fixed part is
  // converted before the keyword is added. "Haus" gives "Wörterbucheintrag [Haus]:".
  std::string title = Ansi(language == UiLanguage::english ? "Dictionary entry [" : "Wörterbucheintrag [");
  title += keyword;
  title += "]:";
  return title;
}

std::string UserEntryTitle(UiLanguage language, std::string_view keyword) {
  // Both literals are plain ASCII, whose bytes are the same in UTF-8 and cp1252, so Ansi is not
  // needed. A new wording with an umlaut would need it, as in DictionaryEntryTitle.
  std::string title = language == UiLanguage::english ? "User entry [" : "Benutzereintrag [";
  title += keyword;
  title += "]:";
  return title;
}

// The result starts with a space: the values 120, 7 and 3 give " DIM: 120 REC: 7 BLOCK: 3".
std::string DebugCaption(std::uint32_t dim, std::uint32_t rec, std::uint32_t block) {
  return " DIM: " + std::to_string(dim) + " REC: " + std::to_string(rec) + " BLOCK: " + std::to_string(block);
}

// Writes neither a prefix nor leading zeros: 31 gives "1f" and 0 gives "0".
std::string LowerHex(unsigned value) {
  // A 32-bit value needs at most eight hex digits and the closing zero byte, nine bytes in all, so
  // snprintf does not cut the text.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%x", value);
  return digits;
}

}  // namespace parlino::engine
