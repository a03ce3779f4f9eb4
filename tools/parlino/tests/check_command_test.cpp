// `parlino check` on a data set with a saved user entry, changed by hand into what a killed
// program leaves behind or into damage: leftovers are listed by name and pass, damage fails.
#include <functional>

#include "dictionary_cli.h"

namespace parlino::cli::testing {
namespace {

constexpr std::size_t kOffsetRecordSize = 28;
constexpr std::size_t kUserRecordAt = 18;
constexpr std::size_t kKeycountAt = 24;

// Replaces the four bytes at offset at, lowest byte first, and writes the whole file back, leaving
// the other bytes as they were.
void Put32(const fs::path& file, std::size_t at, std::uint32_t value) {
  std::string image = ReadFile(file);
  ::parlino::testing::PatchLittleEndian(image, at, value, 4);
  WriteFile(file, image);
}

class CheckCommand : public DictionaryCli {
 protected:
  // The base class has to set up first, since Run needs its data set. The saved entry gives house
  // a user record for the first case to cut loose.
  void SetUp() override {
    DictionaryCli::SetUp();
    ASSERT_EQ(0, Run("user save house --text 'mein Haus'").exitCode);
    // The record number is what follows the last tab of the row.
    const std::string row = Row("house");
    houseRecord_ = std::stoul(row.substr(row.rfind('\t') + 1));
  }
  std::size_t houseRecord_ = 0;
};

TEST_F(CheckCommand, LeftoversOfInterruptedOperationsAreNamedAndDamageFails) {
  // The change is stored as a function because it must run later, on the fresh copy made for its
  // case.
  struct Case {
    const char* what;
    std::function<void()> change;
    int exitCode;
    const char* line;
  };
  // Record numbers start at 1, hence the subtraction: for record 5 the field lies at 4 * 28 + 18 =
  // 130. Zeroing it leaves the saved text with no entry that refers to it. The other two cases
  // differ by one in the same counter: 1 passes as a leftover, 2 fails.
  const Case cases[] = {
      {"a text no entry names",
       [&] { Put32(DataFile("atxoffe.dat"), (houseRecord_ - 1) * kOffsetRecordSize + kUserRecordAt, 0); }, 0,
       "  leftover: user record file: interrupted save or delete: user record "},
      {"a free-space count one above the free blocks", [&] { Put32(DataFile("engdeu.dic"), kKeycountAt, 1); }, 0,
       "  leftover: user record file: interrupted deletion: keycount 1 one above the 0 keys found\n"},
      {"a free-space count two above the free blocks", [&] { Put32(DataFile("engdeu.dic"), kKeycountAt, 2); }, 1,
       "  problem: user record file: error 4: "},
  };
  // Copied once, before any case has changed the data.
  const fs::path pristine = root_ / "pristine";
  fs::copy(DataDir(), pristine);
  for (const Case& c : cases) {
    // Removed first, so that no change carries over from one case to the next.
    fs::remove_all(DataDir());
    fs::copy(pristine, DataDir());
    c.change();
    const Outcome checked = Run("check --direction en-de --dir '" + DataDir() + "'");
    EXPECT_EQ(c.exitCode, checked.exitCode) << c.what << "\n" << checked.out << checked.err;
    EXPECT_NE(std::string::npos, checked.out.find(c.line)) << c.what << "\n" << checked.out;
    // The closing "no problems" line must appear exactly when the exit code is 0, even if
    // leftovers were listed.
    EXPECT_EQ(c.exitCode == 0, checked.out.find("  no problems\n") != std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace parlino::cli::testing
