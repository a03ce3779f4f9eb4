/*
 * Walks one data set through a DataSetReader and gathers what it finds wrong in a CheckResult
 * instead of stopping at the first problem. The index structure comes first, then the keys' record
 * numbers, then the offset records in number order, and last the user record file where there is
 * one. A BuildError thrown on the way ends the walk and is reported like a problem, so the counts
 * filled in until then are kept.
 */
#include "tools/dictbuild/data_set_check.h"

#include "parlino/engine/offset_record.h"
#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/data_set_reader.h"

namespace parlino::dictbuild {
namespace {

constexpr std::size_t kListedProblems = 200;

// Bounds the list for a badly damaged set: 203 problems give 200 listed and 3 counted in
// unlistedProblems.
void Report(CheckResult& result, std::string problem) {
  if (result.problems.size() < kListedProblems) {
    result.problems.push_back(std::move(problem));
  } else {
    ++result.unlistedProblems;
  }
}

}  // namespace

CheckResult CheckDataSet(const std::filesystem::path& directory, engine::Direction direction) {
  CheckResult result;
  try {
    DataSetReader reader(directory, direction);
    std::string report;
    if (const int error = reader.CheckIndex(report)) {
      Report(result, "keyword index: error " + std::to_string(error) + (report.empty() ? "" : ": " + report));
    }
    result.records = reader.RecordCount();
    const std::vector<IndexedKey> keys = reader.Keys();
    result.keys = keys.size();
    if (reader.KeyCount() != keys.size()) {
      Report(result, "keyword index: counts " + std::to_string(reader.KeyCount()) + " keys but holds " +
                         std::to_string(keys.size()));
    }
    for (const IndexedKey& key : keys) {
      // Record numbers start at 1. With 500 records, 500 passes, while 0 and 501 are reported.
      if (key.recordNumber == 0 || key.recordNumber > result.records) {
        Report(result, "key '" + key.key + "': record " + std::to_string(key.recordNumber) +
                           " lies outside the offset file (" + std::to_string(result.records) + " records)");
      }
    }
    for (std::uint32_t n = 1; n <= result.records; ++n) {
      const engine::OffsetRecord record = reader.Record(n);
      const std::string name = "record " + std::to_string(n);
      if (record.state == engine::kStateShipped) {
        const TextRead text = reader.ShippedText(record);
        if (text.status == TextStatus::ok) {
          ++result.texts;
        } else {
          Report(result, name + ": " + text.detail);
        }
      } else if (record.state == engine::kStateEdited || record.state == engine::kStateAdded) {
        // A userRecord of 0 is accepted without a lookup; any other number has to read back.
        if (record.userRecord != 0 && !reader.UserRecordReadable(record.userRecord)) {
          Report(result, name + ": user record " + std::to_string(record.userRecord) + " does not read");
        }
      } else {
        Report(result, name + ": unknown state " + std::to_string(record.state));
      }
      if (record.capitalCount > 5) Report(result, name + ": capital count " + std::to_string(record.capitalCount));
    }
    if (reader.HasUserFile() && reader.CheckUserFile(report) != 0) Report(result, "user record file: " + report);
  } catch (const BuildError& error) {
    Report(result, error.what());
  }
  return result;
}

}  // namespace parlino::dictbuild
