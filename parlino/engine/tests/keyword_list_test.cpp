#include <gtest/gtest.h>

#include <map>
#include <random>

#include "support/engine_fixture.h"

namespace parlino::engine {
namespace {

using testing::EngineTest;
using testing::FixtureEntry;

std::vector<FixtureEntry> HouseEntries() {
  std::vector<FixtureEntry> entries;
  for (const char* keyword : {"apple", "hot", "hound", "house", "household", "housewife", "hover", "use", "used car",
                              "user", "USA", "McDonald", "\xC4pfel", "zebra", "s", "sand", "yacht", "xylophone"}) {
    entries.push_back({keyword, std::string("text of ") + keyword});
  }
  return entries;
}

class KeywordListTest : public EngineTest {
 protected:
  void SetUp() override { Open(HouseEntries()); }
  std::string FirstRowAfterTyping(const std::string& field) {
    EXPECT_EQ(1, engine_->FillListForward(SearchTextFromField(field), FillMode::typed)) << field;
    return engine_->rows().empty() ? "" : engine_->rows()[0].text;
  }
};

TEST_F(KeywordListTest, TypedTextChoosesTheFirstRow) {
  const std::pair<std::string, std::string> cases[] = {
      {"hous", "hound"},    // a prefix starts one key above the first key it begins
      {"house", "house"},   // an exact hit is row 0
      {"", "apple"},        // empty text: the first key of the index
      {"houses", "house"},  // the final s is removed
      {"used", "use"},      // the final d is removed
      {"USA", "USA"},       // typed as usa, shown with its capitals
      {"\xC4pfel", "\xC4pfel"},
      {"hovercraft", "hover"},  // no key begins with it: the key below its place
  };
  for (const auto& [field, first] : cases) EXPECT_EQ(first, FirstRowAfterTyping(field)) << field;
}

TEST_F(KeywordListTest, EmptyTextListsFromTheFirstKeyOfTheIndex) {
  engine_->FillListForward("", FillMode::typed);
  ASSERT_EQ(13u, engine_->rowCount());
  EXPECT_EQ("apple", engine_->rows()[0].text);
  EXPECT_EQ("hot", engine_->rows()[1].text);
  EXPECT_EQ("apple", engine_->topKey());
  EXPECT_EQ(0, engine_->scrollPosition());
}

TEST_F(KeywordListTest, ASingleSIsNotShortened) {
  // "s" is a key itself; typing it is an exact hit rather than a search for "".
  EXPECT_EQ("s", FirstRowAfterTyping("s"));
  EXPECT_EQ("s", FirstRowAfterTyping("sa"));  // the key above "sand"
}

TEST_F(KeywordListTest, RowsCarryRecordStateAndCapitals) {
  engine_->FillListForward("usa", FillMode::atOrAfter);
  const KeywordRow& usa = engine_->rows()[0];
  EXPECT_EQ("USA", usa.text);
  EXPECT_EQ(3, usa.capitalCount);
  EXPECT_EQ(EntryState::shipped, usa.state);
  EXPECT_EQ("usa", engine_->topKey());  // key form, before the capitals are restored
  const auto offsets = Offsets();
  ASSERT_LE(usa.recordNumber, offsets.size());
  EXPECT_EQ(3, offsets[usa.recordNumber - 1].capitalCount);
  engine_->FillListForward("mcDonald", FillMode::atOrAfter);
  EXPECT_EQ("McDonald", engine_->rows()[0].text);
}

TEST_F(KeywordListTest, LinesAndPagesMoveInBothDirectionsAndStopAtTheEnds) {
  engine_->FillListForward("", FillMode::typed);  // apple .. (13 rows of 18 keys)
  const std::vector<std::string> first = RowTexts();
  EXPECT_EQ(1, engine_->LineDown());
  std::vector<std::string> expected(first.begin() + 1, first.end());
  std::vector<std::string> moved = RowTexts();
  ASSERT_EQ(13u, moved.size());
  EXPECT_EQ(expected, std::vector<std::string>(moved.begin(), moved.end() - 1));
  EXPECT_EQ(1, engine_->LineUp());
  EXPECT_EQ(first, RowTexts());

  EXPECT_EQ(1, engine_->PageDown());  // a new page starting with the last row
  EXPECT_EQ(first.back(), engine_->rows()[0].text);
  EXPECT_EQ(6u, engine_->rowCount());  // the end of the index is reached
  EXPECT_EQ(0, engine_->PageDown());   // fewer than 13 rows: nothing happens
  EXPECT_EQ(0, engine_->LineDown());
  EXPECT_EQ("\xC4pfel", engine_->rows().back().text);  // accented letters sort after all others

  EXPECT_EQ(1, engine_->PageUp());  // a page ending with the first row
  EXPECT_EQ(first, RowTexts());     // running off the top refills from the first key
  EXPECT_EQ(1, engine_->LineUp());
  EXPECT_EQ(first, RowTexts());
}

TEST_F(KeywordListTest, TheThumbPositionFindsAKeyAndTopReturnsToTheStart) {
  EXPECT_EQ(1, engine_->ScrollToPercent(100));
  EXPECT_FALSE(engine_->rows().empty());
  EXPECT_EQ(1, engine_->ScrollToTop());
  EXPECT_EQ("apple", engine_->rows()[0].text);
}

TEST_F(KeywordListTest, TextAboveAllKeysLeavesTheListUnchanged) {
  engine_->FillListForward("house", FillMode::typed);
  const auto before = RowTexts();
  EXPECT_EQ(0, engine_->FillListForward("\xFF\xFF", FillMode::typed));
  EXPECT_EQ(before, RowTexts());
}

TEST_F(KeywordListTest, KeywordExistsLowersTheFirstFiveWhateverTheirCase) {
  EXPECT_TRUE(engine_->KeywordExists("house"));
  EXPECT_TRUE(engine_->KeywordExists("HOUSE"));
  EXPECT_TRUE(engine_->KeywordExists("USA"));
  EXPECT_FALSE(engine_->KeywordExists("McDonald"));  // its key is mcDonald; the test makes mcdonald
  EXPECT_FALSE(engine_->KeywordExists("houses"));
}

// The list against a plain ordered model, over random keys and typed texts.
class KeywordListModelTest : public EngineTest {};

TEST_F(KeywordListModelTest, FillsMatchAnOrderedModel) {
  std::mt19937 random(7);
  const std::string letters = "abdes";
  auto word = [&](std::size_t max) {
    std::string w;
    const std::size_t n = 1 + random() % max;
    for (std::size_t i = 0; i < n; ++i) w.push_back(letters[random() % letters.size()]);
    return w;
  };
  std::map<std::string, int> model;
  while (model.size() < 200) model.emplace(word(6), 0);
  std::vector<FixtureEntry> entries;
  for (const auto& [key, unused] : model) entries.push_back({key, "t " + key});
  Open(entries, 5);

  auto rowsFrom = [&](std::map<std::string, int>::iterator it) {
    std::vector<std::string> rows;
    for (; it != model.end() && rows.size() < 13; ++it) rows.push_back(it->first);
    return rows;
  };
  for (int round = 0; round < 300; ++round) {
    const std::string text = word(7);
    // Mode 0: from the first key not below the text.
    auto at = model.lower_bound(text);
    if (at == model.end()) {
      EXPECT_EQ(0, engine_->FillListForward(text, FillMode::atOrAfter));
      continue;
    }
    ASSERT_EQ(1, engine_->FillListForward(text, FillMode::atOrAfter));
    EXPECT_EQ(rowsFrom(at), RowTexts()) << text;

    // Mode 2: exact hit, else one key above the first key the text begins, else the s/d
    // rule, else the key below the text's place.
    std::map<std::string, int>::iterator start;
    if (at->first == text) {
      start = at;
    } else if (at->first.starts_with(text)) {
      start = at == model.begin() ? at : std::prev(at);
    } else if (text.size() > 1 && (text.back() == 's' || text.back() == 'd')) {
      const std::string shortened = text.substr(0, text.size() - 1);
      auto near = model.lower_bound(shortened);
      start = near->first.compare(0, shortened.size(), shortened) == 0 ? near
              : near == model.begin()                                  ? near
                                                                       : std::prev(near);
    } else {
      start = at == model.begin() ? at : std::prev(at);
    }
    ASSERT_EQ(1, engine_->FillListForward(text, FillMode::typed));
    EXPECT_EQ(rowsFrom(start), RowTexts()) << "typed " << text;

    // Backward: the last row is the first key not below the text.
    ASSERT_EQ(1, engine_->FillListBackward(text, FillMode::atOrAfter));
    std::vector<std::string> expected;
    auto it = at;
    for (;;) {
      expected.insert(expected.begin(), it->first);
      if (expected.size() == 13 || it == model.begin()) break;
      --it;
    }
    if (expected.size() < 13) expected = rowsFrom(model.begin());
    EXPECT_EQ(expected, RowTexts()) << "backward " << text;
  }
}

TEST_F(KeywordListModelTest, MovesMatchAWindowOverTheSortedKeys) {
  std::mt19937 random(5);
  std::vector<std::string> keys;
  std::vector<FixtureEntry> entries;
  for (int i = 0; i < 60; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "k%03d", i * 7 % 1000);
    keys.push_back(name);
    entries.push_back({name, std::string("t ") + name});
  }
  std::sort(keys.begin(), keys.end());
  Open(entries, 4);

  // The model: the list is the keys [top, top + count).
  std::size_t top = 0, count = 0;
  auto fillFrom = [&](std::size_t first) {
    top = first;
    count = std::min<std::size_t>(13, keys.size() - first);
  };
  auto fillEndingAt = [&](std::size_t last) {
    if (last < 12) {
      fillFrom(0);
    } else {
      top = last - 12;
      count = 13;
    }
  };
  auto expected = [&] { return std::vector<std::string>(keys.begin() + top, keys.begin() + top + count); };

  for (int round = 0; round < 40; ++round) {
    const std::size_t start = random() % keys.size();
    ASSERT_EQ(1, engine_->FillListForward(keys[start], FillMode::atOrAfter));
    fillFrom(start);
    for (int move = 0; move < 15; ++move) {
      switch (random() % 4) {
        case 0:
          engine_->LineDown();
          if (count == 13 && top + 1 < keys.size()) fillFrom(top + 1);
          break;
        case 1:
          engine_->LineUp();
          if (top + count - 1 == 0) {
            fillFrom(0);
          } else {
            fillEndingAt(top + count - 2);
          }
          break;
        case 2:
          engine_->PageDown();
          if (count == 13) fillFrom(top + 12);
          break;
        case 3:
          engine_->PageUp();
          fillEndingAt(top);
          break;
      }
      ASSERT_EQ(expected(), RowTexts()) << "round " << round << " move " << move;
    }
  }
}

// The scroll thumb shows the estimate's share of the keys: the estimate counts the keys
// strictly between the list start "-" and the list's first key.
TEST_F(KeywordListTest, TheScrollThumbIsTheFirstRowsShareOfTheKeys) {
  ASSERT_EQ(18u, engine_->entryCount());
  const std::pair<std::string, int> cases[] = {
      {"apple", 0},      // the first key
      {"sand", 44},      // the tenth: 8 keys before it of 18
      {"\xC4pfel", 88},  // the last: 16 of 18
  };
  for (const auto& [key, thumb] : cases) {
    ASSERT_EQ(1, engine_->FillListForward(key, FillMode::atOrAfter)) << key;
    EXPECT_EQ(key, engine_->rows()[0].text) << key;
    EXPECT_EQ(thumb, engine_->scrollPosition()) << key;
  }
}

TEST_F(EngineTest, WithNoKeysTheListStaysEmptyAndTheThumbAtTheTop) {
  Open({});
  ASSERT_EQ(0u, engine_->entryCount());
  EXPECT_EQ(0, engine_->FillListForward("", FillMode::typed));
  EXPECT_EQ(0u, engine_->rowCount());
  // An empty index scales as one key.
  engine_->SetScrollFromEstimate(0);
  EXPECT_EQ(0, engine_->scrollPosition());
  engine_->SetScrollFromEstimate(1);
  EXPECT_EQ(100, engine_->scrollPosition());
}

}  // namespace
}  // namespace parlino::engine
