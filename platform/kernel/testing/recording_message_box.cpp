/*
 * Records each request, then answers with the next scripted reply or, without one, the style's
 * default button.
 */
#include "platform/kernel/testing/recording_message_box.h"

namespace platform {

int RecordingMessageBox::show(const MessageBoxRequest& request) {
  shown.push_back(request);
  if (replies.empty()) return message_box_default_button(request.style);
  const int reply = replies.front();
  replies.pop_front();
  return reply;
}

}  // namespace platform
