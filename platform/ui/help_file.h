// The help files of our help viewer: UTF-8 text in topics, each opened by a line
// "#<number> <title>" and running to the next such line. Lines before the first topic are
// the file's caption.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

struct HelpTopic {
  int number = 0;
  std::string title;  // UTF-8
  std::string body;   // UTF-8, lines joined with '\n'
};

std::optional<HelpTopic> find_help_topic(std::string_view file_text, int number);

}  // namespace platform::ui
