// The lookup window's state: one set, since one window exists at a time.
#pragma once

#include <string>

#include "parlino/ui/lookup_window.h"
#include "platform/ui/drawing.h"

namespace parlino::ui {

struct LookupState {
  LookupSession session;
  platform::ui::Window window = platform::ui::Window::none;
  platform::ui::Window host = platform::ui::Window::none;
  platform::ui::Font listFont = platform::ui::Font::none;
  platform::ui::Font entryFont = platform::ui::Font::none;
  platform::ui::Colour newColour = 0;
  platform::ui::Colour changeColour = 0;
  platform::ui::WindowProcedure previousHostProcedure = nullptr;
  platform::ui::WindowProcedure subclassInstance = nullptr;
  platform::ui::WindowProcedure previousEditProcedure = nullptr;
  platform::ui::WindowProcedure previousListProcedure = nullptr;
  // Set while the window itself puts text into the entry pane, whose change is then no edit.
  bool fillingPane = false;

  engine::DictionaryEngine& engine() const { return *session.engine; }
  bool english() const { return session.language == settings::UiLanguage::english; }
};

LookupState& Lookup();

// Texts by the interface language.
inline std::string_view ByLanguage(std::string_view german, std::string_view english) {
  return Lookup().english() ? english : german;
}

// A notice with help disabled over the owner (none: the lookup window); texts in UTF-8,
// shown in cp1252.
void LookupNotice(std::string_view german, std::string_view english,
                  platform::ui::Window owner = platform::ui::Window::none);

// The engine's state onto the controls: the list's rows and scroll position, the entry
// pane with its label and buttons, the caption.
void ShowListRows();
void ShowEntryPane();
// The word into the keyword field (positioning the list), the first row selected and its
// entry shown.
void LookUpWord(const std::string& word);
// ShowEntry with the wait cursor, then the pane.
void ShowSelectedEntry(int countLookup);
void OfferSave();

// The colour chooser for the list's rows of new or changed entries: OK keeps the colour (in
// the settings too) and redraws the rows with the selection kept; Cancel changes nothing.
enum class ListColour { newEntries, changedEntries };
void ChooseListColour(ListColour which);
// DeleteKeyword of a list row (one beyond the rows deletes nothing), then the list and the
// pane shown again.
void DeleteListKeyword(std::size_t row);

// Draw-item and commands.
platform::ui::LResult DrawLookupItem(const platform::ui::DrawItemRequest& request);
void SizePictureButtons(platform::ui::Window window);
platform::ui::LResult LookupCommand(int id, std::uint16_t notification);
platform::ui::LResult LookupListKey(platform::ui::WParam key, int caretRow);
void LookupScroll(platform::ui::WParam code, int position);

}  // namespace parlino::ui
