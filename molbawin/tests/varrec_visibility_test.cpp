// What another program can see of a variable-length file while a writer changes it: each
// time the writer lets go of a lock, the file on disk must make sense to a reader.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "molbawin.h"
#include "platform/kernel/testing/forwarding_file_services.h"
#include "support/file_layer_support.h"

namespace {

using file_layer_test::get16;
using file_layer_test::get32;
using file_layer_test::read_file;

constexpr std::int16_t kLockFile = 0;
constexpr std::int16_t kUser = 2;

// Runs `look` after every unlock: a moment at which another program may read.
class AfterEveryUnlock final : public platform::InstalledForwardingFileServices {
 public:
  explicit AfterEveryUnlock(std::function<void()> look) : look_(std::move(look)) {}

  int unlock_byte(platform::FileHandle handle, std::uint64_t offset) override {
    const int result = ForwardingFileServices::unlock_byte(handle, offset);
    look_();
    return result;
  }

 private:
  std::function<void()> look_;
};

class VarrecVisibilityTest : public file_layer_test::FileLayerTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(LOCCREDAT(kLockFile, path("lock.dat").c_str(), 30, 0, 0), 0);
    ASSERT_EQ(LOCCLSFIL(kLockFile, 0), 0);
    create_user_file("user.dic");
    ASSERT_EQ(LOCOPNFIL(kLockFile, path("lock.dat").c_str(), 3), 0);
    ASSERT_EQ(LOCOPNFIL(kUser, path("user.dic").c_str(), 7), 0);
  }
};

TEST_F(VarrecVisibilityTest, ANewBlockHasItsHeaderBeforeTheFileShowsIt) {
  const std::string user = path("user.dic");
  for (const std::uint32_t length : {40u, 2000u}) {  // in the grown room, and growing the file
    SCOPED_TRACE(length);
    const std::uint32_t before = get32(read_file(user), 8);
    int looks = 0;
    std::string seen;
    {
      AfterEveryUnlock watch([&] {
        const auto bytes = read_file(user);
        if (get32(bytes, 8) == before) return;
        ++looks;
        if (seen.empty() && get16(bytes, before + 1) != 0xFAFA)
          seen = "mark " + std::to_string(get16(bytes, before + 1)) + " at " + std::to_string(before + 1);
      });
      const std::uint32_t at = LOCNEWVREC(kUser, length);
      ASSERT_EQ(at, before + 1) << "error " << ERRMOLBA();
      ASSERT_EQ(LOCWRTVREC(kUser, at, std::string(length, 'n').data(), length), 0);
      ASSERT_EQ(LOCLOKREC(kUser, 0, at), 0);
    }
    EXPECT_GT(looks, 0);
    EXPECT_EQ(seen, "");
  }
}

}  // namespace
