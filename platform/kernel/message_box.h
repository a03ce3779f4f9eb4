// The message-box service: a modal box with a caption, a text (cp1252) and a set of
// buttons, answering the id of the button that closed it. The box itself comes from a
// replaceable backend: by default caption and text go to standard error and the default
// button answers; the user interface installs a real one, tests a recording one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Style flags, combined with |: one button set, one icon, one default button, a modality.
enum MessageBoxStyle : std::uint32_t {
  kMbOk = 0x0000,
  kMbOkCancel = 0x0001,
  kMbAbortRetryIgnore = 0x0002,
  kMbYesNoCancel = 0x0003,
  kMbYesNo = 0x0004,
  kMbRetryCancel = 0x0005,
  kMbButtonMask = 0x000F,
  kMbIconStop = 0x0010,
  kMbIconQuestion = 0x0020,
  kMbIconExclamation = 0x0030,
  kMbIconInformation = 0x0040,
  kMbIconMask = 0x00F0,
  kMbDefaultButton1 = 0x0000,
  kMbDefaultButton2 = 0x0100,
  kMbDefaultButton3 = 0x0200,
  kMbDefaultMask = 0x0F00,
  kMbApplicationModal = 0x0000,
  kMbSystemModal = 0x1000,
  kMbTaskModal = 0x2000,
};

// What a box answers: the button that closed it, or kIdFailed when no box could be shown.
enum ButtonId : int {
  kIdFailed = 0,
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
};

// The caption of a box shown without one.
inline constexpr std::string_view kDefaultMessageBoxCaption = "Error";

// The buttons of a style's button set, left to right (an unknown set shows OK).
std::vector<ButtonId> message_box_buttons(std::uint32_t style);
// The default button of a style: the one its default-button flag names, the first if the
// set has no such button.
ButtonId message_box_default_button(std::uint32_t style);

struct MessageBoxRequest {
  const void* owner = nullptr;  // the owning window, nullptr for none
  std::string text;
  std::string caption;  // the default caption already filled in
  std::uint32_t style = kMbOk;
};

class MessageBoxBackend {
 public:
  virtual ~MessageBoxBackend() = default;
  virtual int show(const MessageBoxRequest& request) = 0;
};

// Shows a box through the installed backend; std::nullopt as caption gives the default one.
int show_message_box(const void* owner, std::string_view text, std::optional<std::string_view> caption,
                     std::uint32_t style);

// Installs a backend and returns the previous one; nullptr restores the default one.
MessageBoxBackend* install_message_box_backend(MessageBoxBackend* backend);
// The default backend: "[caption]" and the text, in UTF-8, on standard error.
MessageBoxBackend& standard_error_message_box();

// Installs a backend for the life of a scope and then puts the previous one back.
class ScopedMessageBoxBackend {
 public:
  explicit ScopedMessageBoxBackend(MessageBoxBackend& backend) : previous_(install_message_box_backend(&backend)) {}
  ~ScopedMessageBoxBackend() { install_message_box_backend(previous_); }
  ScopedMessageBoxBackend(const ScopedMessageBoxBackend&) = delete;
  ScopedMessageBoxBackend& operator=(const ScopedMessageBoxBackend&) = delete;

 private:
  MessageBoxBackend* previous_;
};

}  // namespace platform
