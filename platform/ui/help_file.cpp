/*
 * Finds one topic in a help text in a single pass over its lines. heading_of decides whether a
 * line opens a topic; after the wanted heading, lines are gathered into the body until the next
 * heading or the end.
 */
#include "platform/ui/help_file.h"

#include <charconv>

namespace platform::ui {
namespace {

// The topic number and title of a heading line; nullopt for other lines.
std::optional<HelpTopic> heading_of(std::string_view line) {
  if (line.empty() || line.front() != '#') return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(line.data() + 1, line.data() + line.size(), number);
  // A '#' with no number after it, or one too large for int, leaves the line as ordinary text.
  if (error != std::errc() || end == line.data() + 1) return std::nullopt;
  std::string_view title(end, static_cast<std::size_t>(line.data() + line.size() - end));
  while (!title.empty() && title.front() == ' ') title.remove_prefix(1);
  return HelpTopic{number, std::string(title), {}};
}

}  // namespace

std::optional<HelpTopic> find_help_topic(std::string_view file_text, int number) {
  std::optional<HelpTopic> found;
  for (std::size_t at = 0; at <= file_text.size();) {
    std::size_t end = file_text.find('\n', at);
    if (end == std::string_view::npos) end = file_text.size();
    std::string_view line = file_text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    if (const auto heading = heading_of(line)) {
      // Any further heading closes the topic, so the first of two topics with the same number
      // wins.
      if (found) break;
      if (heading->number == number) found = heading;
      continue;
    }
    if (found) {
      // No separator is added while the body is empty, so blank lines right after the heading
      // vanish.
      if (!found->body.empty()) found->body.push_back('\n');
      found->body.append(line);
    }
  }
  if (found) {
    while (!found->body.empty() && found->body.back() == '\n') found->body.pop_back();
  }
  return found;
}

}  // namespace platform::ui
