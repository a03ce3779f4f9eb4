/*
 * Returns stored control texts, cut as a fixed-size buffer would cut them.
 */
#include "setup/core/text_dialog_window.h"

namespace setup {

std::string TextDialogWindow::item_text(int control, std::size_t limit) {
  const auto it = texts_.find(control);
  // A zero limit must be caught here, since limit - 1 would wrap round and return the whole text.
  if (it == texts_.end() || limit == 0) return {};
  return it->second.substr(0, limit - 1);
}

}  // namespace setup
