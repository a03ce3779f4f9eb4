/*
 * Shows a text in the platform's message box with the OK style, adding the stop icon for errors
 * and passing a null caption on as an absent one.
 */
#include "molba_box.h"

#include <optional>

#include "platform/kernel/message_box.h"

namespace molbawin {

void show_molba_box(void* owner, const char* caption, const std::string& text, BoxIcon icon) {
  const std::uint32_t style = platform::kMbOk | (icon == BoxIcon::error ? platform::kMbIconStop : 0u);
  platform::show_message_box(owner, text, caption != nullptr ? std::optional<std::string_view>(caption) : std::nullopt,
                             style);
}

}  // namespace molbawin
