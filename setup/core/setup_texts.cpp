/*
 * Holds setup's texts as pairs of German and English and fills names into them. Callers pick one
 * with SetupText::in, pass it through fill_in where it has marks, and get at most kOutputTextSize
 * - 1 bytes back. The order of the marks in a text fixes the order in which the caller must pass
 * the values.
 */
#include "setup/core/setup_texts.h"

namespace setup {

// cp1252: \xe4 ä, \xf6 ö, \xfc ü, \xdf ß; a literal is split where a hex digit follows.
const std::string_view kLanguageQuestion =
    "In welcher Sprache m\xf6"
    "chten Sie die Dialoge?\n\n"
    "Which language would you like to use for the dialogs?";

const SetupText kNothingInstalled{"\nDie Installation wurde beendet! Keine Komponenten wurden installiert.",
                                  "\nThe installation was finished! No components are installed."};
const SetupText kInstallationSucceeded{
    "\nDie Installation wurde erfolgreich abgeschlo\xdf"
    "en! \tStarten Sie nun Winword.",
    "\nThe installation was succesfully finished!"};
const SetupText kDirectoryNotCreated{
    "\nDas angegebene Verzeichnis konnte nicht erstellt werden! Versuchen Sie es Bitte erneut.",
    "\nDas angegebene Verzeichnis konnte nicht erstellt werden! Versuchen Sie es Bitte erneut."};
const SetupText kPleaseWait{"Bitte haben Sie  etwas Geduld, die Komponenten werden gerade installiert.",
                            "Please wait a moment!"};
const SetupText kInstallationCancelled{"Die Installation wurde abgebrochen!", "The Installation was cancelled!"};
// Starts with a line break because it is appended to another message, unlike
// kInstallationCancelled, which has none.
const SetupText kInstallationCancelledLine{"\nDie Installation wurde abgebrochen!",
                                           "\nThe Installation was cancelled!"};
const SetupText kStartupDirectorySet{"Das Winword Start-Verzeichnis wurde aufs Parlino Verzeichnis gesetzt!",
                                     "Das Winword Start-Verzeichnis wurde aufs Parlino Verzeichnis gesetzt!"};
// Both languages carry the German wording, and the copy failure test expects it in an English run
// too.
const SetupText kSourceUnreadable{
    "\nDie Datei <%s> konnte nicht gelesen werden, da sie sich nicht im angegebenen Verzeichnis <%s> befindet!",
    "\nDie Datei <%s> konnte nicht gelesen werden, da sie sich nicht im angegebenen Verzeichnis <%s> befindet!"};
// The English text has no marks, so the values passed for the German one are simply ignored by
// fill_in.
const SetupText kOutOfDiskSpace{
    "\nDie Datei <%s> konnte nicht ins Verzeichnis <%s> kopiert werden, da nicht gen\xfc"
    "gend Festplattenspeicher frei ist.",
    "\nNot enough disk space to copy the files!"};
const SetupText kTemporaryFileLeft{"\nL\xf6schen Sie die tempor\xe4ren Dateien der Festplatte!",
                                   "\nL\xf6schen Sie die tempor\xe4ren Dateien der Festplatte!"};
const SetupText kFileInUse{"\nDie Datei <%s> ist in Gebrauch! Diese Datei konnte nicht kopiert werden.",
                           "\nThe file <%s> is in use!"};
const SetupText kDirectoryMissing{"\nDas Verzeichnis <%s> existiert nicht!", "\nDas Verzeichnis <%s> existiert nicht!"};
const SetupText kOutOfMemory{
    "\nZu wenig Arbeitspeicher! Schlie\xdf"
    "en Sie eine oder mehrere Anwendungen.",
    "\nZu wenig Arbeitspeicher! Schlie\xdf"
    "en Sie eine oder mehrere Anwendungen."};
const SetupText kInsertDisk{"Bitte legen Sie die Diskette mit folgender Beschriftung ein:",
                            "Please insert the diskette labelled"};

// Copies the text byte by byte and puts the next value in at each mark. Inserted values are not
// scanned again, so a "%s" inside a directory name stays as it is.
std::string fill_in(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  const std::string_view* value = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The length check keeps a '%' at the very end from reading past the text; a '%' without an
    // 's' after it is copied unchanged. "<%s> 100%" with "a" gives "<a> 100%".
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
      if (value != values.end()) out += *value++;
      // Steps over the 's', also when no value was left for the mark.
      ++i;
    } else {
      out += text[i];
    }
  }
  // Cut after filling, because the inserted names count towards the limit.
  return within_output_buffer(std::move(out));
}

std::string within_output_buffer(std::string text) {
  // A text of 1024 bytes is cut to 1023, one of 1023 stays whole. In cp1252 a character is one
  // byte, so the cut cannot split one.
  if (text.size() >= kOutputTextSize) text.resize(kOutputTextSize - 1);
  return text;
}

}  // namespace setup
