/*
 * Rewrites tags in angle brackets as short labels by looking them up in one table.
 * CleanTranslation finds the bracketed parts of a line, has IsGrammarTagList decide which of them
 * are tags, puts GrammarLabel's result in their place and then repairs the spaces and commas left
 * behind. Brackets with other content stay as they are.
 */
#include "tools/dictbuild/grammar_labels.h"

#include <algorithm>
#include <vector>

namespace parlino::dictbuild {
namespace {

struct TagLabel {
  std::string_view tag;
  std::string_view label;
};

// An empty label marks a tag that is known but prints nothing. The labels of trans, intr and refl
// are endings that GrammarLabel puts after "v".
constexpr TagLabel kLabels[] = {
    {"masc", "m"},
    {"fem", "f"},
    {"neut", "n"},
    {"pl", "pl"},
    {"n", ""},
    {"sg", ""},
    {"v", "v"},
    {"trans", "t"},
    {"intr", "i"},
    {"refl", "r"},
    {"adj", "adj"},
    {"adv", "adv"},
    {"prep", "prep"},
    {"conj", "conj"},
    {"pron", "pron"},
    {"num", "num"},
    {"int", "interj"},
    {"art", "art"},
    {"ptcl", "ptcl"},
    {"rel", "rel"},
    {"pers", "pers"},
    {"inter", "interrog"},
    {"sg only", "sg only"},
    {"pl only", "pl only"},
};

const TagLabel* FindTag(std::string_view tag) {
  for (const TagLabel& entry : kLabels) {
    if (entry.tag == tag) return &entry;
  }
  return nullptr;
}

// Empty parts are kept, and an empty text gives one empty tag. The views point into the caller's
// text.
std::vector<std::string_view> SplitTags(std::string_view text) {
  std::vector<std::string_view> tags;
  while (true) {
    const std::size_t comma = text.find(',');
    std::string_view tag = text.substr(0, comma);
    while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
    while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
    tags.push_back(tag);
    if (comma == std::string_view::npos) return tags;
    text.remove_prefix(comma + 1);
  }
}

bool IsVerbKind(std::string_view tag) { return tag == "trans" || tag == "intr" || tag == "refl"; }

}  // namespace

bool IsGrammarTagList(std::string_view text) {
  if (text.empty()) return true;  // "<>" carries nothing and is dropped
  const std::vector<std::string_view> tags = SplitTags(text);
  // One unknown tag disqualifies the whole list. An empty part is unknown too, so "masc," is no
  // tag list.
  return std::all_of(tags.begin(), tags.end(), [](std::string_view tag) { return FindTag(tag) != nullptr; });
}

std::string GrammarLabel(std::string_view text) {
  if (!IsGrammarTagList(text)) return std::string(text);
  const std::vector<std::string_view> tags = SplitTags(text);
  std::vector<std::string> labels;
  const auto add = [&](std::string label) {
    // Repeated labels are written once, at their first place.
    if (!label.empty() && std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
  };
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].empty()) continue;
    // "v, intr, trans" gives "vi,vt", since the bare "v" is skipped before a verb kind; "v" alone
    // stays "v".
    if (tags[i] == "v" && i + 1 < tags.size() && IsVerbKind(tags[i + 1])) continue;  // vt, vi, vr follow
    if (IsVerbKind(tags[i])) {
      add("v" + std::string(FindTag(tags[i])->label));
      continue;
    }
    add(std::string(FindTag(tags[i])->label));
  }
  std::string joined;
  for (const std::string& label : labels) joined += (joined.empty() ? "" : ",") + label;
  return joined;
}

std::string CleanTranslation(std::string_view line) {
  std::string replaced;
  for (std::size_t at = 0; at < line.size();) {
    // A '<' that is unclosed or opens no tag list is copied by itself, and the scan goes on right
    // behind it.
    const std::size_t close = line[at] == '<' ? line.find('>', at) : std::string_view::npos;
    if (close != std::string_view::npos && IsGrammarTagList(line.substr(at + 1, close - at - 1))) {
      replaced += ' ';
      replaced += GrammarLabel(line.substr(at + 1, close - at - 1));
      replaced += ' ';
      at = close + 1;
    } else {
      replaced += line[at++];
    }
  }
  std::string tidy;
  for (char c : replaced) {
    if (c == '\t') c = ' ';
    if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
    // The space has to go before the test for a doubled comma. In "a, <n>, b" the tag leaves only
    // spaces, the second comma then meets the first and is dropped, and "a, b" remains.
    if (c == ',' && !tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    if (c == ',' && !tidy.empty() && tidy.back() == ',') continue;
    tidy += c;
  }
  while (!tidy.empty() && (tidy.back() == ' ' || tidy.back() == ',')) tidy.pop_back();
  while (!tidy.empty() && (tidy.front() == ',' || tidy.front() == ' ')) tidy.erase(tidy.begin());
  return tidy;
}

}  // namespace parlino::dictbuild
