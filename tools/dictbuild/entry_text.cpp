/*
 * Lays out a keyword's senses as one text and shortens it when it is too long. Assemble writes the
 * text for a given Omission, and FitEntryText tries ever larger omissions until the result fits,
 * measuring each by assembling it anew. Sense bodies are read as lines whose first byte is the
 * LineKind and whose last is a line feed; both CountLines and Assemble depend on that form.
 */
#include "tools/dictbuild/entry_text.h"

#include <algorithm>
#include <string_view>

namespace parlino::dictbuild {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kSubLineIndent = 3;

// The kinds an oversized text gives up, in this order, each from its last line backwards.
constexpr LineKind kDropOrder[] = {LineKind::references, LineKind::synonyms, LineKind::example, LineKind::note};
constexpr int kDroppableKinds = 4;

// What a shortened text leaves out: every line of the first `level` kinds of kDropOrder,
// and the last `partial` lines of the next one.
struct Omission {
  int level = 0;
  std::size_t partial = 0;
};

std::size_t CountLines(std::span<const RenderedSense* const> senses, LineKind kind) {
  std::size_t count = 0;
  for (const RenderedSense* sense : senses) {
    // The final line feed is required: without it find gives npos, and adding 1 would restart the
    // scan at 0.
    for (std::size_t at = 0; at < sense->body.size(); at = sense->body.find('\n', at) + 1) {
      if (static_cast<LineKind>(sense->body[at]) == kind) ++count;
    }
  }
  return count;
}

std::string Assemble(std::span<const RenderedSense* const> senses, Omission omission) {
  const auto dropped = [&](LineKind kind) {
    for (int i = 0; i < omission.level; ++i) {
      if (kDropOrder[i] == kind) return true;
    }
    return false;
  };
  // At level 4 nothing is partial; the min only keeps the subscript inside the array.
  const LineKind partialKind = kDropOrder[std::min(omission.level, kDroppableKinds - 1)];
  // Counted across all senses: of 5 lines with partial 2, the first three are kept wherever they
  // stand.
  const std::size_t partialKept =
      omission.level < kDroppableKinds ? CountLines(senses, partialKind) - omission.partial : 0;
  std::size_t partialSeen = 0;
  std::string out;
  const auto newLine = [&] {
    if (!out.empty()) out += kLineEnd;
  };
  const std::string* previousHeadline = nullptr;
  for (std::size_t i = 0; i < senses.size(); ++i) {
    const RenderedSense& sense = *senses[i];
    // Only the headline written last is compared, so one that returns after another is written
    // again.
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
      if (dropped(kind)) continue;
      // The kind is tested before partialSeen is raised, so lines of other kinds do not use up the
      // quota.
      if (omission.level < kDroppableKinds && kind == partialKind && partialSeen++ >= partialKept) continue;
      newLine();
      if (first) {
        out += number;
        first = false;
      } else {
        // Under "12. " every further line is indented by 4. A single sense has no number, so its
        // translations start at 0 and its other lines at 3.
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
  std::string text = Assemble(senses, {});
  if (text.size() <= maxLength) return {std::move(text), false};
  for (int level = 0; level < kDroppableKinds; ++level) {
    // The fewest trailing lines of this kind whose omission makes the text fit.
    const std::size_t lines = CountLines(senses, kDropOrder[level]);
    // Dropping more lines never lengthens the text, so halving works. With 4 lines of which 3 must
    // go, 2 is tried and fails, then 3 fits.
    std::size_t low = 1, high = lines;
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (Assemble(senses, {level, middle}).size() <= maxLength) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    // The search can end on a count it never tried, even one that is still too long, so the result
    // is measured again before it is returned.
    if (lines > 0 && (text = Assemble(senses, {level, low})).size() <= maxLength) return {std::move(text), true};
  }
  const Omission everything{kDroppableKinds, 0};
  // All senses without their droppable lines were measured above, so this starts one sense lower;
  // with a single sense it does not run.
  for (std::size_t count = senses.size() - 1; count >= 1; --count) {
    text = Assemble(senses.first(count), everything);
    if (text.size() <= maxLength) return {std::move(text), true};
  }
  text = Assemble(senses.first(1), everything);
  // Searching from maxLength finds a line end that starts no later than that, so the part before
  // it fits. A first line longer than that is cut at maxLength bytes.
  const std::size_t cut = text.rfind(kLineEnd, maxLength);
  text.resize(cut == std::string::npos ? maxLength : cut);
  return {std::move(text), true};
}

}  // namespace parlino::dictbuild
