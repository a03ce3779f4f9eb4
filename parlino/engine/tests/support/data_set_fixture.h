// Small data sets for the engine's tests, written straight through the ISAM library and
// the codec, and the scaffolding around them: a temporary Windows directory with the
// settings file, and an EngineUser that records what it was shown and answers from a script.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "parlino/dataset/file_names.h"
#include "parlino/dataset/offset_record.h"
#include "parlino/engine/engine_user.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"
#include "testing/temporary_windows_directory.h"

namespace parlino::engine::testing {

using dataset::Direction;
using dataset::OffsetRecord;

struct FixtureEntry {
  std::string keyword;  // display form, cp1252
  std::string text;
  std::uint16_t buildTag = 7;
};

// Writes the index, offset file and entry text file of the direction into directory.
// Texts are packed textsPerBlock to a block; record numbers follow key order from 1.
void WriteDataSet(const std::string& directory, Direction direction, const std::vector<FixtureEntry>& entries,
                  std::size_t textsPerBlock = 3);

// The direction's offset file as records.
std::vector<OffsetRecord> ReadOffsetFile(const std::string& directory, Direction direction);
using parlino::testing::ReadImage;
using parlino::testing::TempDir;
using parlino::testing::TemporaryWindowsDirectory;
using parlino::testing::WriteImage;

class RecordingUser final : public EngineUser {
 public:
  void ShowNotice(const Message& message) override { notices.push_back(message); }
  bool AskYesNo(const Message& message) override {
    questions.push_back(message);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowSystemStop(std::string_view caption, std::string_view text) override {
    systemStops.push_back(std::string(caption) + "|" + std::string(text));
  }
  bool AskDictionaryDirectory() override {
    ++directoryDialogs;
    return false;
  }

  std::vector<Message> notices;
  std::vector<Message> questions;
  std::vector<std::string> systemStops;
  std::deque<bool> answers;  // Yes when used up
  int directoryDialogs = 0;
};

}  // namespace parlino::engine::testing
