/*
 * Walks a data set from its keys to its texts and collects what does not hold, going on after each
 * finding so that one run shows as much of the damage as it can. The index comes first, then the
 * record numbers its keys give, then each offset record with the text it names, and last the user
 * record file. The record walk gathers which user records are named, and the final step compares
 * that set with the records the file holds. A BuildError ends the walk and becomes a problem
 * itself, so callers get a result instead of that exception.
 */
#include "tools/dictbuild/check/data_set_check.h"

#include <map>
#include <set>
#include <sstream>

#include "parlino/dataset/key_form.h"
#include "parlino/dataset/offset_record.h"
#include "parlino/dataset/user_record.h"
#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/check/data_set_reader.h"

namespace parlino::dictbuild {
namespace {

// Caps the list for a badly damaged data set: the 201st problem is counted in unlistedProblems,
// and its text is dropped.
constexpr std::size_t kListedProblems = 200;
constexpr std::string_view kLeftoverPrefix = "interrupted ";
constexpr std::string_view kNoProblems = "no problems found";

void Report(CheckResult& result, std::string problem) {
  if (result.problems.size() < kListedProblems) {
    result.problems.push_back(std::move(problem));
  } else {
    ++result.unlistedProblems;
  }
}

// LOCCHKFIL's verdict on one file: the leftovers it names go to their list, the rest of its
// report is the problem when it found one.
void TakeFileCheck(CheckResult& result, const std::string& file, int error, const std::string& report) {
  std::string problems;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(kLeftoverPrefix)) {
      result.leftovers.push_back((file + ": ").append(line));
    } else if (line != kNoProblems) {
      problems += (problems.empty() ? "" : "\n") + line;
    }
  }
  // The error code alone decides whether there is a problem: with error 0 the remaining lines are
  // dropped, while leftovers found above stay listed.
  if (error != 0) Report(result, file + ": error " + std::to_string(error) + (problems.empty() ? "" : ": " + problems));
}

// The user's text of an entry: it reads, expands, its checksum holds and it names the
// entry's keyword.
void CheckUserText(CheckResult& result, DataSetReader& reader, std::uint32_t recordNumber,
                   const dataset::OffsetRecord& record, const std::string& name,
                   const std::map<std::uint32_t, std::string>& keyOfRecord) {
  // A record no key leads to leaves the keyword empty; its text is still read and expanded, but
  // the comparison of keywords at the end is skipped.
  const auto key = keyOfRecord.find(recordNumber);
  const std::string keyword = key == keyOfRecord.end() ? std::string() : key->second;
  const std::string entry = name + (keyword.empty() ? "" : " ('" + keyword + "')");
  // Asked first so that a position without a record gets a message of its own, not the one for
  // damaged text.
  if (!reader.UserRecordReadable(record.userRecord)) {
    Report(result, entry + ": user record " + std::to_string(record.userRecord) + " does not read");
    return;
  }
  const dataset::ExpandedUserRecord text = reader.UserRecord(record.userRecord);
  if (text.status != dataset::UserRecordStatus::ok) {
    Report(result, entry + ": the user's text in user record " + std::to_string(record.userRecord) + " is damaged");
    return;
  }
  const std::string padded = dataset::PadKey(keyword, dataset::kUserHeaderKeySize);
  if (!keyword.empty() && !dataset::UserRecordKeyMatches(text.header, padded)) {
    Report(result, entry + ": user record " + std::to_string(record.userRecord) + " holds the text of another keyword");
  }
}

}  // namespace

CheckResult CheckDataSet(const std::filesystem::path& directory, dataset::Direction direction) {
  CheckResult result;
  try {
    DataSetReader reader(directory, direction);
    std::string report;
    const int indexError = reader.CheckIndex(report);
    TakeFileCheck(result, "keyword index", indexError, report);
    result.records = reader.RecordCount();
    const std::vector<IndexedKey> keys = reader.Keys();
    result.keys = keys.size();
    for (const IndexedKey& key : keys) {
      // Records are numbered from 1: with 5 records, 1 to 5 are in range and 6 is reported.
      if (key.recordNumber == 0 || key.recordNumber > result.records) {
        Report(result, "key '" + key.key + "': record " + std::to_string(key.recordNumber) +
                           " lies outside the offset file (" + std::to_string(result.records) + " records)");
      }
    }
    std::map<std::uint32_t, std::string> keyOfRecord;
    // emplace keeps the first key met when several keys lead to one record.
    for (const IndexedKey& key : keys) keyOfRecord.emplace(key.recordNumber, key.key);
    std::set<std::uint32_t> namedUserRecords;
    for (std::uint32_t n = 1; n <= result.records; ++n) {
      const dataset::OffsetRecord record = reader.Record(n);
      const std::string name = "record " + std::to_string(n);
      if (record.state == dataset::EntryState::shipped) {
        const TextRead text = reader.ShippedText(record);
        if (text.status == TextStatus::ok) {
          ++result.texts;
        } else {
          Report(result, name + ": " + text.detail);
        }
      } else if (record.state == dataset::EntryState::edited || record.state == dataset::EntryState::added) {
        // User record 0 stands for none: such an entry has no text to check and adds nothing to
        // the named set. A text that fails its check is still added, as the entry does name it.
        if (record.userRecord != 0) CheckUserText(result, reader, n, record, name, keyOfRecord);
        if (record.userRecord != 0) namedUserRecords.insert(record.userRecord);
      } else {
        Report(result, name + ": unknown state " + std::to_string(static_cast<unsigned>(record.state)));
      }
      if (record.capitalCount > dataset::kMaxCapitalCount)
        Report(result, name + ": capital count " + std::to_string(record.capitalCount));
    }
    if (reader.HasUserFile()) {
      const int userFileError = reader.CheckUserFile(report);
      TakeFileCheck(result, "user record file", userFileError, report);
      // A save writes the text before the entry names it, and a delete stops naming it
      // before it is released: a text nothing names is what an interrupted one leaves.
      for (const std::uint32_t position : reader.UserRecords()) {
        if (namedUserRecords.count(position) == 0) {
          result.leftovers.push_back("user record file: interrupted save or delete: user record " +
                                     std::to_string(position) + " is named by no entry");
        }
      }
    }
  } catch (const BuildError& error) {
    // What was found before the error stays in the result; a reader that could not be opened
    // leaves the counts at 0.
    Report(result, error.what());
  }
  return result;
}

}  // namespace parlino::dictbuild
