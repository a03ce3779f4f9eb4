/*
 * Holds the single state object that the set-up and the dictionary commands share, built on the
 * first call of Addin. The error box takes its owner window from that state, so it has no owner
 * until a host window is stored.
 */
#include "parlino/host/addin/addin_state.h"

#include "parlino/host/host_requests.h"
#include "platform/kernel/message_box.h"
#include "platform/ui/drawing.h"
#include "platform/ui/services.h"

namespace parlino::addin {

AddinState& Addin() {
  static AddinState state;
  return state;
}

bool PasteButtonFace(int bitmap, std::int16_t position, std::int16_t& result) {
  const platform::ui::Bitmap face = platform::ui::load_bitmap(bitmap);
  if (face == platform::ui::Bitmap::none) return false;
  // Once on the clipboard, the bitmap is the clipboard's.
  if (!platform::ui::set_clipboard_bitmap(face)) platform::ui::delete_bitmap(face);
  // True tells the caller just that the bitmap loaded. A failed paste is shown here and left in
  // result; result is untouched when loading fails.
  result = PasteButtonImage(kToolbarName, position);
  if (result != 0) ShowInternalError("Interner Fehler(wdPasteButtonImage)!", std::to_string(result));
  return true;
}

void ShowInternalError(std::string_view caption, std::string_view text) {
  platform::ui::message_box(Addin().hostWindow, text, caption, platform::kMbOk);
}

}  // namespace parlino::addin
