// A disk that fills up, or a write that fails, in the middle of a save, an added key or a
// deletion leaves no damage: the call fails, LOCCHKFIL finds both files sound, every record
// saved before reads back, and once there is room again a new save succeeds. The files
// are those of the add-in (keyword index and user-text file, opened shared) and each run
// fails a different write, until a run meets no failure at all.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "molbawin.h"
#include "support/file_layer_support.h"

namespace {

constexpr std::int16_t kIndex = 0;
constexpr std::int16_t kUser = 2;
constexpr int kKeyLength = 24;
constexpr int kSavedBefore = 6;

std::string key_of(int n) { return file_layer_test::numbered_key("disk", n, 3, kKeyLength); }
std::string text_of(int n) {
  return std::string(static_cast<std::size_t>(40 + 37 * n), static_cast<char>('a' + n % 26));
}

// A user's save: room for the text, the text, its key. MOLBA_OK or the first error.
std::int16_t save(int n) {
  const std::string text = text_of(n);
  const std::uint32_t at = LOCNEWVREC(kUser, static_cast<std::uint32_t>(text.size()));
  if (at == 0) return ERRMOLBA();
  if (const std::int16_t error = LOCWRTVREC(kUser, at, text.data(), static_cast<std::uint32_t>(text.size()))) {
    return error;
  }
  return LOCADDKEY(kIndex, key_of(n).data(), at, MOLBA_ADD_HALVES);
}

// A deletion: the key goes, then its record's room is given back.
std::int16_t remove(int n) {
  const std::string key = key_of(n);
  const std::uint32_t at = LOCEQLKEY(kIndex, key.data());
  if (at == 0) return ERRMOLBA();
  if (const std::int16_t error = LOCDELCHK(kIndex, key.data(), at)) return error;
  return LOCRETVREC(kUser, at);
}

// The work under test: a save, a deletion of an earlier save, and a save large enough to grow
// the user file and split leaves of both indexes.
std::int16_t work() {
  std::int16_t error = save(kSavedBefore);
  if (error == MOLBA_OK) error = remove(1);
  for (int n = kSavedBefore + 1; error == MOLBA_OK && n < kSavedBefore + 30; ++n) error = save(n);
  return error;
}

// Deletions whose record is followed by free room, which its block takes in.
std::int16_t merging_work() {
  std::int16_t error = remove(3);
  if (error == MOLBA_OK) error = remove(2);
  return error;
}

// How a run fails: the step-th write fails as on a full disk, or the disk holds only
// step x 256 more bytes.
enum class Arming { failing_write, disk_space };

void arm(platform::FaultInjectingFileServices& faults, Arming arming, int step) {
  if (arming == Arming::failing_write) {
    faults.write_failure = {step, 1, platform::kDosDiskFull};
  } else {
    faults.disk_space = static_cast<std::uint64_t>(step) * 256;
  }
}

void disarm(platform::FaultInjectingFileServices& faults) {
  faults.write_failure = {0, 0, platform::kDosDiskFull};
  faults.disk_space.reset();
}

class FullDiskTest : public file_layer_test::FileLayerTest {
 protected:
  void open_files(const std::string& tag) {
    const std::string index = path(tag + ".idx");
    const std::string user = path(tag + ".dic");
    ASSERT_EQ(LOCCREIDX(kIndex, index.c_str(), kKeyLength, MOLBA_KEY_PLAIN, MOLBA_UNIQUE_KEYS, 0, 1024, 0), 0);
    ASSERT_EQ(LOCCLSFIL(kIndex, 0), 0);
    ASSERT_EQ(LOCCREDAT(kUser, user.c_str(), 30, 1024, MOLBA_PERMANENT | MOLBA_VARIABLE), 0);
    ASSERT_EQ(LOCCLSFIL(kUser, 0), 0);
    ASSERT_EQ(LOCOPNFIL(kIndex, index.c_str(), MOLBA_SHARED | MOLBA_PERMANENT), 0);
    ASSERT_EQ(LOCOPNFIL(kUser, user.c_str(), MOLBA_SHARED | MOLBA_PERMANENT | MOLBA_VARIABLE), 0);
  }

  // "" when both files pass the check and every save before the work reads back.
  std::string damage(const std::vector<int>& kept) {
    std::array<char, 4096> report{};
    if (LOCCHKFIL(kIndex, report.data(), report.size()) != 0) return std::string("index: ") + report.data();
    if (LOCCHKFIL(kUser, report.data(), report.size()) != 0) return std::string("user file: ") + report.data();
    for (int n : kept) {
      const std::uint32_t at = LOCEQLKEY(kIndex, key_of(n).data());
      std::string text(text_of(n).size() + 1, '\0');
      if (at == 0 || LOCRDVREC(kUser, at, text.data(), static_cast<std::uint32_t>(text.size())) != 0) {
        return "save " + std::to_string(n) + " cannot be read";
      }
      text.resize(LOCGTVLEN(kUser, at));
      if (text != text_of(n)) return "save " + std::to_string(n) + " reads back changed";
    }
    return "";
  }

  // Runs the work once for each of its writes, failing that one (then once with the disk
  // running full after each 256 bytes), and checks the files after each run.
  void fail_each_write_in_turn(std::int16_t (*work_under_test)(), const std::vector<int>& kept) {
    for (const Arming arming : {Arming::failing_write, Arming::disk_space}) {
      bool failed_somewhere = true;
      for (int step = 0; failed_somewhere; ++step) {
        const std::string run = (arming == Arming::failing_write ? "write" : "space") + std::to_string(step);
        SCOPED_TRACE(run);
        ASSERT_LT(step, 2000) << "the work never ran to its end";
        open_files(run);
        for (int n = 0; n < kSavedBefore; ++n) ASSERT_EQ(save(n), 0);
        arm(faults_, arming, step);
        const std::int16_t result = work_under_test();
        const bool write_failed = arming == Arming::failing_write && faults_.write_failure.times == 0;
        disarm(faults_);
        // A failed write is never reported as success.
        if (write_failed) {
          EXPECT_NE(result, 0);
        }
        failed_somewhere = write_failed || result != 0;
        EXPECT_EQ(damage(kept), "");
        EXPECT_EQ(save(100), 0) << "error " << ERRMOLBA();
        ASSERT_EQ(LOCCLSFIL(kUser, 0), 0);
        ASSERT_EQ(LOCCLSFIL(kIndex, 0), 0);
      }
    }
  }
};

TEST_F(FullDiskTest, AFailedWriteAnywhereInTheWorkLeavesNoDamage) { fail_each_write_in_turn(work, {0, 2, 3, 4, 5}); }

TEST_F(FullDiskTest, AFailedWriteAnywhereInAMergingDeletionLeavesNoDamage) {
  fail_each_write_in_turn(merging_work, {0, 1, 4, 5});
}

}  // namespace
