// A test fixture with an open English-German data set built from a few entries.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data_set_fixture.h"
#include "parlino/engine/dictionary_engine.h"

namespace parlino::engine::testing {

class EngineTest : public ::testing::Test {
 protected:
  // Builds the data set from entries and opens it in a fresh engine.
  void Open(const std::vector<FixtureEntry>& entries, std::size_t textsPerBlock = 3,
            UiLanguage language = UiLanguage::english) {
    WriteDataSet(data_.path(), Direction::englishGerman, entries, textsPerBlock);
    settings::WriteDictionaryDirectory(data_.path());
    Reopen(language);
  }
  void Reopen(UiLanguage language = UiLanguage::english) {
    engine_.reset();
    engine_ = std::make_unique<DictionaryEngine>(user_, language);
    ASSERT_TRUE(engine_->AcquireEngine());
    ASSERT_EQ(kOpenOk, engine_->OpenDictionarySet(Direction::englishGerman));
  }
  std::vector<std::string> RowTexts() const {
    std::vector<std::string> texts;
    for (const KeywordRow& row : engine_->rows()) texts.push_back(row.text);
    return texts;
  }
  // Selects the row with this display text after listing from it; false when absent.
  bool Select(const std::string& keyword) {
    engine_->FillListForward(KeyFormOf(keyword), FillMode::atOrAfter);
    for (std::size_t i = 0; i < engine_->rowCount(); ++i) {
      if (engine_->rows()[i].text == keyword) {
        engine_->SelectRow(i);
        return true;
      }
    }
    return false;
  }
  std::string Path(std::string_view fileName) const { return dataset::DataSetFile(data_.path(), fileName).string(); }
  std::vector<OffsetRecord> Offsets() const { return ReadOffsetFile(data_.path(), Direction::englishGerman); }

  TemporaryWindowsDirectory windows_;
  TempDir data_;
  RecordingUser user_;
  std::unique_ptr<DictionaryEngine> engine_;
};

}  // namespace parlino::engine::testing
