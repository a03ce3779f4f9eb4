// The lookup window's owner-drawn controls: the picture buttons and the keyword list's rows.
#include "parlino/ui/lookup_ids.h"
#include "parlino/ui/lookup_state.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drawing.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace parlino::ui {
namespace {

using namespace platform::ui;
using engine::EntryVersion;

// Paints the picture buttons and the keyword rows when the system asks for an owner-drawn item.
// DrawLookupItem sends a request to DrawButton or DrawRow by control type. The faces and colours
// are worked out from the engine and LookupState at each draw, so a changed state shows only once
// the control is repainted. SizePictureButtons fits the controls to their bitmaps, because the
// pictures are copied without stretching.
constexpr int kNothing = 0;

// Bitmap resource numbers for one button's three faces. kNothing marks a face that is not drawn.
struct Pictures {
  int normal;
  int pressed;
  int disabled;
};

Pictures PicturesOf(int id) {
  const LookupState& state = Lookup();
  switch (id) {
    case kMoveLeftButton:
      return {120, 124, 149};
    case kMoveRightButton:
      return {121, 123, 147};
    case kMoveUpButton:
      return {118, 122, 148};
    case kMoveDownButton:
      return {116, 125, 150};
    case kVersionButton: {
      const engine::VersionState& versions = state.engine().versions();
      const bool dictionaryShown = versions.shownVersion == EntryVersion::dictionary;
      // Without a second version the face is 130, the same as the disabled one. With one, it is
      // 129 while the dictionary's text is shown and 128 while the user's is.
      const int normal = !versions.otherVersion ? 130 : dictionaryShown ? 129 : 128;
      // The pressed face goes by the version the press switches to, which stays put while
      // the button is held and repainted (the press itself sets shownVersion to it).
      const bool switchingToUser = versions.nextVersion == EntryVersion::user;
      return {normal, switchingToUser ? 136 : 135, 130};
    }
    case kSaveButton:
      // An unchanged entry shows 134, the disabled face, even if the button has not been disabled
      // yet.
      return {state.engine().entryChanged() ? 131 : 134, 133, 134};
    case kAddButton:
      return {137, 138, 151};
    case kLanguagePicture:
      return {state.session.direction == engine::Direction::englishGerman ? 101 : 104, kNothing, kNothing};
    default:
      return {kNothing, kNothing, kNothing};
  }
}

LResult DrawButton(const DrawItemRequest& request) {
  const Pictures pictures = PicturesOf(static_cast<int>(request.control_id));
  int picture = pictures.normal;
  if ((request.item_state & kOdsSelected) != 0) {
    // The faces were fetched before PressVersionButton runs, so the change it makes to the engine
    // cannot alter the face of this draw.
    picture = pictures.pressed;
    if (request.control_id == kVersionButton) Lookup().engine().PressVersionButton();
  }
  // Tested last, so that a disabled button looks disabled even when it is also marked as pressed.
  if ((request.item_state & kOdsDisabled) != 0) picture = pictures.disabled;
  // No picture counts as handled and answers 1, while a bitmap that fails to load answers 0.
  if (picture == kNothing) return 1;
  const Bitmap bitmap = load_bitmap(picture);
  if (bitmap == Bitmap::none) return 0;
  // A request that concerns only the focus paints nothing, but the loaded bitmap is still deleted
  // below.
  if ((request.item_action & (kOdaDrawEntire | kOdaSelect)) != 0) {
    DeviceContext* memory = create_compatible_dc(request.device_context);
    const Bitmap previous = select_bitmap(memory, bitmap);
    set_background_colour(request.device_context, kLightGrey);
    bit_blt(request.device_context, request.item_rect, memory, {0, 0});
    // A bitmap cannot be deleted while a device context holds it, so the former one goes back in
    // before both are released.
    select_bitmap(memory, previous);
    delete_dc(memory);
  }
  delete_bitmap(bitmap);
  return 1;
}

// Shipped entries are black. Only the user's edited and added entries take the colours set in
// ChooseListColour.
Colour RowColour(engine::EntryState state) {
  switch (state) {
    case engine::EntryState::edited:
      return Lookup().changeColour;
    case engine::EntryState::added:
      return Lookup().newColour;
    default:
      return rgb(0, 0, 0);
  }
}

void PaintRow(const DrawItemRequest& request, const engine::KeywordRow& row, Colour text, Colour background) {
  DeviceContext* dc = request.device_context;
  const Font previous = select_font(dc, Lookup().listFont);
  set_text_colour(dc, text);
  set_background_colour(dc, background);
  fill_rect(dc, request.item_rect, background);
  text_out_clipped(dc, {request.item_rect.left + 3, request.item_rect.top}, request.item_rect, row.text, true);
  // Puts the former font back, so that the device context does not hold on to listFont, which is
  // deleted when the window closes.
  select_font(dc, previous);
}

LResult DrawRow(const DrawItemRequest& request) {
  // An empty list box can ask for a focus frame with index -1, and there is then no row behind the
  // item data.
  if (request.item_index < 0 || request.item_data == 0) return 1;
  const auto& row = *reinterpret_cast<const engine::KeywordRow*>(request.item_data);
  if (row.state != engine::EntryState::shipped && !dataset::IsUserEntry(row.state)) return 1;
  const Colour colour = RowColour(row.state);
  const Colour window = system_colour(SystemColour::window);
  const Colour black = rgb(0, 0, 0);
  const bool entire = (request.item_action & kOdaDrawEntire) != 0;
  const bool selected = (request.item_state & kOdsSelected) != 0;
  if (entire || (request.item_action & kOdaSelect) != 0) {
    if (selected) {
      // The selection swaps the roles of the colours: an added row has newColour text on the
      // window colour, and white text on newColour once selected.
      PaintRow(request, row, rgb(255, 255, 255), colour);
      frame_rect(request.device_context, request.item_rect, black);
    } else {
      PaintRow(request, row, colour, window);
      // A frame in the window's own colour wipes out the black or grey one left from an earlier
      // state.
      frame_rect(request.device_context, request.item_rect, window);
    }
  }
  // Without the focus the frame is the one the selection gives, so that a full draw keeps
  // a selected row's black frame.
  if (entire || (request.item_action & kOdaFocus) != 0) {
    const bool focused = (request.item_state & kOdsFocus) != 0;
    // Drawn after the row so that it lies on top: grey with the focus. When a selected row loses
    // the focus, the frame returns to black.
    frame_rect(request.device_context, request.item_rect, focused ? rgb(0x80, 0x80, 0x80) : selected ? black : window);
  }
  return 1;
}

// Each picture button and the bitmap whose size it takes.
struct Sizing {
  int id;
  int bitmap;
};
constexpr Sizing kSizing[] = {
    {kMoveLeftButton, 124}, {kMoveRightButton, 124}, {kMoveUpButton, 148}, {kMoveDownButton, 148},
    {kVersionButton, 135},  {kSaveButton, 135},      {kAddButton, 135},    {kLanguagePicture, 101},
};

}  // namespace

void SizePictureButtons(Window window) {
  for (const Sizing& sizing : kSizing) {
    const Bitmap bitmap = load_bitmap(sizing.bitmap);
    // A control whose bitmap cannot be loaded keeps its size from the template.
    if (bitmap == Bitmap::none) continue;
    const Size size = bitmap_size(bitmap);
    delete_bitmap(bitmap);
    const Window control = dialog_item(window, sizing.id);
    const Rect place = window_rect(control);
    // window_rect gives screen coordinates, but a child is moved in its parent's client
    // coordinates. With the control at 250 and the client origin at 200, left is 50, and a bitmap
    // 24 wide puts the right edge at 74. The top left corner stays where it was.
    const Point origin = client_to_screen(window, {0, 0});
    const int left = place.left - origin.x;
    const int top = place.top - origin.y;
    move_window(control, {left, top, left + size.width, top + size.height});
  }
}

// The list is checked by id as well as type, because DrawRow takes the item data for a KeywordRow
// address. Other items answer 0 as not drawn.
LResult DrawLookupItem(const DrawItemRequest& request) {
  if (request.control_type == kOdtButton) return DrawButton(request);
  if (request.control_type == kOdtListBox && request.control_id == kKeywordList) return DrawRow(request);
  return 0;
}

}  // namespace parlino::ui
