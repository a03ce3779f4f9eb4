// A message-box backend for tests: keeps every box shown and answers from a script, with
// each box's default button once the script is used up.
//
//   RecordingMessageBox boxes;
//   ScopedMessageBoxBackend use(boxes);
//   boxes.replies = {kIdNo};
//   ... code under test ...
//   EXPECT_EQ(boxes.shown.at(0).caption, "Molba Error");
#pragma once

#include <deque>
#include <vector>

#include "platform/kernel/message_box.h"

namespace platform {

class RecordingMessageBox final : public MessageBoxBackend {
 public:
  int show(const MessageBoxRequest& request) override;

  std::vector<MessageBoxRequest> shown;
  std::deque<int> replies;  // answered in order; kIdFailed plays a box that cannot be shown
};

}  // namespace platform
