// The colours of the list's new and changed rows, chosen with the system's colour chooser.
#include "parlino/ui/lookup_ids.h"
#include "parlino/ui/lookup_state.h"
#include "parlino/ui/window_settings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drawing.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace parlino::ui {

using namespace platform::ui;

// Lets the user pick the colour of new or of changed rows, stores it in the shared state and the
// settings, and redraws the list with it.
void ChooseListColour(ListColour which) {
  LookupState& state = Lookup();
  // Read before the redraw, which empties the list box, and set again at the end. With no
  // selection it is -1, which clears the selection again.
  const LResult selected = send_dialog_item_message(state.window, kKeywordList, kLbGetCurSel);
  // A reference, so that the later assignment changes the colour RowColour reads.
  Colour& colour = which == ListColour::newEntries ? state.newColour : state.changeColour;
  ColourChoice choice;
  choice.current = colour;
  choice.custom.fill(system_colour(SystemColour::button_face));
  choice.full_open_prevented = true;
  const std::optional<Colour> chosen = choose_colour(state.window, choice);
  // A cancelled chooser leaves the colour, the settings and the list untouched.
  if (!chosen) return;
  colour = *chosen;
  if (which == ListColour::newEntries) {
    WriteNewColor(colour);
  } else {
    WriteChangeColor(colour);
  }
  ShowListRows();
  send_dialog_item_message(state.window, kKeywordList, kLbSetCurSel, static_cast<WParam>(selected));
}

}  // namespace parlino::ui
