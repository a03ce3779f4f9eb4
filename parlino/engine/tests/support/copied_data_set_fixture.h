// A fixture for tests that run the user's operations on copies of a data set: opening a
// copy, saving a text, and reading an entry's state and text back.
#pragma once

#include <string>
#include <utility>

#include "engine_fixture.h"

namespace parlino::engine::testing {

class CopiedDataSetTest : public EngineTest {
 protected:
  void OpenAt(const std::string& directory) {
    engine_ = std::make_unique<DictionaryEngine>(user_, UiLanguage::english);
    ASSERT_TRUE(engine_->AcquireEngine());
    engine_->SetDirectoryOverride(directory);
    ASSERT_EQ(kOpenOk, engine_->OpenDictionarySet(Direction::englishGerman));
  }
  // SaveEntry's result; -1 when the keyword is not in the index.
  int Save(const std::string& keyword, const std::string& text) {
    if (!Select(keyword)) return -1;
    engine_->ShowEntry(0);
    engine_->EditPane(text);
    return engine_->SaveEntry();
  }
  // The entry's state and shown text; state 0 when the keyword is not in the index.
  std::pair<EntryState, std::string> Entry(const std::string& keyword) {
    if (!Select(keyword)) return {EntryState{}, ""};
    const EntryState state = engine_->rows()[*engine_->selectedRow()].state;
    engine_->ShowEntry(0);
    return {state, engine_->pane().text};
  }
};

}  // namespace parlino::engine::testing
