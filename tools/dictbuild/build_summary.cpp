/*
 * Formats the counters a build gathered into its closing text: each file's size next to its name,
 * then the merged, truncated and skipped headwords and the characters the texts could not hold.
 * The counters must be complete, file sizes included, before the call, as nothing is measured
 * here. The text ends with a line break, and the caller decides where it goes.
 */
#include "tools/dictbuild/build_summary.h"

#include <cstdio>

#include "parlino/dataset/file_names.h"
#include "parlino/dataset/folded_form.h"
#include "parlino/dataset/keyword_index.h"

namespace parlino::dictbuild {

using dataset::Direction;

std::string DirectionName(Direction direction) {
  // A direction other than englishGerman reads as German-English, so a third direction would need
  // a case of its own here.
  return direction == Direction::englishGerman ? "English-German" : "German-English";
}

std::string FormatSummary(const BuildSummary& summary, Direction direction) {
  const dataset::DataSetFileNames names = dataset::FileNamesOf(direction);
  std::string text = DirectionName(direction) + ": " + std::to_string(summary.keywords) + " keywords from " +
                     std::to_string(summary.definitions) + " definitions\n";
  text += "  " + std::string(dataset::HostFileName(names.keywordIndex)) + "  " + std::to_string(summary.indexBytes) +
          " bytes\n";
  text += "  " + std::string(dataset::HostFileName(dataset::FoldedIndexNameOf(direction))) + "  " +
          std::to_string(summary.foldedIndexBytes) + " bytes\n";
  text += "  " + std::string(dataset::HostFileName(names.offsetFile)) + " " + std::to_string(summary.offsetBytes) +
          " bytes\n";
  text += "  " + std::string(dataset::HostFileName(names.entryTextFile)) + "  " + std::to_string(summary.textBytes) +
          " bytes in " + std::to_string(summary.blocks) + " blocks\n";
  text += "  merged " + std::to_string(summary.merged) + " spellings into existing keywords; truncated " +
          std::to_string(summary.truncated) + " texts\n";
  text += "  headlines that fell back to the index headword: " + std::to_string(summary.fellBackToIndexWord) + "\n";
  text += "  skipped headwords: " + std::to_string(summary.skippedTooLong) + " longer than " +
          std::to_string(dataset::kKeywordKeyLength) + " bytes, " + std::to_string(summary.skippedUnencodable) +
          " not encodable as keywords, " + std::to_string(summary.skippedEmpty) + " empty\n";
  text += "  unencodable characters in texts: " + std::to_string(summary.unencodableCharacters);
  if (!summary.unencodableSymbols.empty()) {
    text += " (";
    bool first = true;
    for (const auto& [symbol, count] : summary.unencodableSymbols) {
      // Sixteen bytes hold the longest result: two characters of prefix, at most eight hexadecimal
      // digits of a 32-bit value and the NUL make 11. Four digits are a minimum, so 0x3B1 prints
      // as U+03B1 and 0x1F600 as U+1F600.
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(symbol));
      text += (first ? "" : ", ") + std::string(code) + " x" + std::to_string(count);
      first = false;
    }
    text += ")";
  }
  text += "\n";
  return text;
}

}  // namespace parlino::dictbuild
