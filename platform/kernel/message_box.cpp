/*
 * Turns a style into buttons and passes each box to the installed backend. A null backend pointer
 * stands for the standard-error one, which answers at once with the style's default button.
 * Backends are held by plain pointer and not owned, so one must outlive its installation and any
 * show still running on it.
 */
#include "platform/kernel/message_box.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/kernel/cp1252.h"

namespace platform {
namespace {

class StandardErrorMessageBox final : public MessageBoxBackend {
 public:
  int show(const MessageBoxRequest& request) override {
    const std::string out = "[" + cp1252_to_utf8(request.caption) + "]\n" + cp1252_to_utf8(request.text) + "\n";
    // The text is built before locking; the lock keeps boxes from different threads from mixing.
    std::lock_guard guard(mutex_);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
    return message_box_default_button(request.style);
  }

 private:
  std::mutex mutex_;
};

std::atomic<MessageBoxBackend*> installed_backend{nullptr};

}  // namespace

std::vector<ButtonId> message_box_buttons(std::uint32_t style) {
  switch (style & kMbButtonMask) {
    case kMbOkCancel:
      return {kIdOk, kIdCancel};
    case kMbAbortRetryIgnore:
      return {kIdAbort, kIdRetry, kIdIgnore};
    case kMbYesNoCancel:
      return {kIdYes, kIdNo, kIdCancel};
    case kMbYesNo:
      return {kIdYes, kIdNo};
    case kMbRetryCancel:
      return {kIdRetry, kIdCancel};
    default:
      return {kIdOk};
  }
}

ButtonId message_box_default_button(std::uint32_t style) {
  const std::vector<ButtonId> buttons = message_box_buttons(style);
  // Moves the default-button bits down to an index: 0x0100 gives 1. With kMbYesNo,
  // kMbDefaultButton3 gives 2, past the two buttons, so Yes answers.
  const std::size_t index = (style & kMbDefaultMask) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

MessageBoxBackend& standard_error_message_box() {
  static auto* const backend = new StandardErrorMessageBox();
  return *backend;
}

MessageBoxBackend* install_message_box_backend(MessageBoxBackend* backend) {
  MessageBoxBackend* previous = installed_backend.exchange(backend);
  // Never null, so a caller can hand the result straight back to restore what was in force.
  return previous != nullptr ? previous : &standard_error_message_box();
}

int show_message_box(const void* owner, std::string_view text, std::optional<std::string_view> caption,
                     std::uint32_t style) {
  MessageBoxRequest request;
  request.owner = owner;
  request.text = std::string(text);
  request.caption = std::string(caption.value_or(kDefaultMessageBoxCaption));
  request.style = style;
  MessageBoxBackend* backend = installed_backend.load();
  return (backend != nullptr ? *backend : standard_error_message_box()).show(request);
}

}  // namespace platform
