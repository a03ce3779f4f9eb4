#include "tools/dictbuild/entry_text.h"

#include <algorithm>
#include <string_view>

namespace parlino::dictbuild {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kSubLineIndent = 3;

// Kinds kept at each level of shortening; level 0 keeps all.
bool Kept(LineKind kind, int level) {
  static constexpr LineKind kDropOrder[] = {LineKind::references, LineKind::synonyms, LineKind::example,
                                            LineKind::note};
  for (int i = 0; i < level && i < 4; ++i) {
    if (kind == kDropOrder[i]) return false;
  }
  return true;
}

std::string Assemble(std::span<const RenderedSense* const> senses, int level) {
  std::string out;
  const auto newLine = [&] {
    if (!out.empty()) out += kLineEnd;
  };
  const std::string* previousHeadline = nullptr;
  for (std::size_t i = 0; i < senses.size(); ++i) {
    const RenderedSense& sense = *senses[i];
    if (previousHeadline == nullptr || *previousHeadline != sense.headline) {
      newLine();
      out += sense.headline;
      previousHeadline = &sense.headline;
    }
    const std::string number = senses.size() > 1 ? std::to_string(i + 1) + ". " : "";
    bool first = true;
    std::string_view body = sense.body;
    while (!body.empty()) {
      const std::size_t end = body.find('\n');
      const std::string_view line = body.substr(0, end);
      body.remove_prefix(end + 1);
      const auto kind = static_cast<LineKind>(line.front());
      if (!Kept(kind, level)) continue;
      newLine();
      if (first) {
        out += number;
        first = false;
      } else {
        const std::size_t indent =
            kind == LineKind::translation ? number.size() : std::max(number.size(), kSubLineIndent);
        out.append(indent, ' ');
      }
      out += line.substr(1);
    }
    if (first && !number.empty()) {  // a sense without lines still shows its number
      newLine();
      out += number.substr(0, number.size() - 1);
    }
  }
  return out;
}

}  // namespace

FittedText FitEntryText(std::span<const RenderedSense* const> senses, std::size_t maxLength) {
  if (senses.empty()) return {};
  for (int level = 0; level <= 4; ++level) {
    std::string text = Assemble(senses, level);
    if (text.size() <= maxLength) return {std::move(text), level > 0};
  }
  for (std::size_t count = senses.size() - 1; count >= 1; --count) {
    std::string text = Assemble(senses.first(count), 4);
    if (text.size() <= maxLength) return {std::move(text), true};
  }
  std::string text = Assemble(senses.first(1), 4);
  std::size_t cut = text.rfind(kLineEnd, maxLength);
  text.resize(cut == std::string::npos ? maxLength : cut);
  return {std::move(text), true};
}

}  // namespace parlino::dictbuild
