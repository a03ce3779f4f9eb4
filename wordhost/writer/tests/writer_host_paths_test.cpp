// Where the extension file goes: never under a directory every user may write.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "support/scoped_environment.h"
#include "wordhost/writer/writer_host.h"

namespace wordhost::writer {
namespace {

// Without XDG_DATA_HOME and HOME the extension goes to the user's home from the password
// database, never under a directory every user may write.
TEST(WriterHostPaths, TheExtensionFallsBackToTheUsersHome) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  testing::ScopedEnvironment environment;
  environment.unset("XDG_DATA_HOME");
  environment.unset("HOME");
  EXPECT_EQ(default_extension_path(), std::string(user->pw_dir) + "/.local/share/parlino/parlino.oxt");
  environment.set("HOME", "/home/someone");
  EXPECT_EQ(default_extension_path(), "/home/someone/.local/share/parlino/parlino.oxt");
  environment.set("XDG_DATA_HOME", "/data");
  EXPECT_EQ(default_extension_path(), "/data/parlino/parlino.oxt");
}

}  // namespace
}  // namespace wordhost::writer
