/*
 * Gives each installation test its own temporary tree with a distribution, a Windows directory and
 * a font directory, and points setup at it through environment variables and the current
 * directory. SetUp() builds the usual distribution and a test may rebuild it before run(). The
 * state passed to setup is the fixture's member, so a test can set it beforehand and inspect it
 * afterwards. Environment and current directory belong to the whole process, so TearDown() has to
 * restore them.
 */
#include "support/installation_fixture.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/kernel/profile.h"
#include "setup/distribution/distribution_folder.h"

namespace setup::testing {
namespace {

namespace fs = std::filesystem;

// std::mt19937 yields the same sequence for a seed everywhere, so the contents are reproducible.
// Such bytes hardly compress, unlike the repeated letters used beside them.
std::string noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

}  // namespace

// Order matters to the tests: engdeu.atx is read as originals[1], deueng.atx must be copied last,
// and the files are grouped by disk so that one prompt is enough. The destinations '0' to '3' all
// occur.
std::vector<OriginalFile> usual_files() {
  return {
      {'0', '1', "engdeu.idx", std::string(5000, 'i') + noise(3000, 1)},
      {'0', '1', "engdeu.atx", noise(150 * 1024, 2)},
      {'1', '1', "werbung.doc", "Werbung"},
      {'2', '1', "arialph.ttr", noise(20000, 3)},
      {'3', '2', "libparlino.so", noise(70000, 4)},
      {'0', '2', "deueng.atx", std::string(100000, 'd')},
  };
}

void InstallationTest::SetUp() {
  ::setenv("PARLINO_WINDIR", windows().c_str(), 1);
  ::setenv("XDG_DATA_HOME", root.file("data").c_str(), 1);
  char cwd[PATH_MAX];
  // This has to be noted before make_distribution() changes into the first disk's folder.
  previous_directory_ = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
  make_distribution(usual_files());
  // A host settings directory, so that no test makes "\START" at the root.
  fs::create_directories(root.file("winword"));
  set_host_setting("INI-PATH", root.file("winword") + "\\");
}

void InstallationTest::TearDown() {
  if (::chdir(previous_directory_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previous_directory_;
  ::unsetenv("PARLINO_WINDIR");
  ::unsetenv("XDG_DATA_HOME");
}

void InstallationTest::make_distribution(const std::vector<OriginalFile>& files) {
  originals = files;
  fs::remove_all(root.file("originals"));
  // Clearing the folder set aside earlier is needed because a directory cannot be renamed onto one
  // that is not empty.
  fs::remove_all(root.file("aside"));
  fs::create_directories(root.file("originals"));
  distribution::Manifest manifest;
  for (const OriginalFile& file : files) {
    root.write("originals/" + file.name, file.bytes);
    manifest.files.push_back({file.destination, file.disk, file.name, root.file("originals/" + file.name)});
  }
  distribution::write_distribution(manifest, root.file("dist"));
  // A distribution that fits on one disk has no second folder to set aside.
  if (fs::exists(disk('2'))) {
    fs::create_directories(root.file("aside"));
    fs::rename(disk('2'), root.file("aside/disk2"));
  }
  // Setup looks for its medium in the current directory, so the change comes after the folder has
  // been written. A failed assertion here leaves only this function, not the calling test.
  ASSERT_EQ(::chdir(disk('1').c_str()), 0);
}

// The rename throws if no second disk lies aside, for instance on a second call.
void InstallationTest::insert_second_disk() { fs::rename(root.file("aside/disk2"), disk('2')); }

Press InstallationTest::ok_on_second_disk(std::function<void()> before) const {
  return {kIdOk, disk('2'), std::move(before)};
}

SetupOutcome InstallationTest::run(ScriptedShell& shell) { return run_setup(shell, state, ""); }

std::string InstallationTest::settings(std::string_view section, std::string_view key) const {
  // The default text makes an absent key distinguishable from an empty value.
  return platform::read_profile_string(section, key, "<missing>", 1000, windows() + "/winword6.ini");
}

void InstallationTest::set_host_setting(std::string_view key, std::string_view value) const {
  // SetUp() calls this before anything else has made the Windows directory, so it is created here.
  fs::create_directories(windows());
  EXPECT_TRUE(platform::write_profile_string(kHostSection, key, value, windows() + "/winword6.ini"));
}

std::string InstallationTest::installed_path(const OriginalFile& file, const std::string& startup) const {
  switch (file.destination) {
    case '1':
      return windows() + "/" + file.name;
    case '2':
      return system() + "/" + file.name;
    case '3':
      return startup + "/" + file.name;
    // This holds only for tests that type install_dir() as the directory, not for those that
    // accept the proposal.
    default:
      return install_dir() + "/" + file.name;
  }
}

}  // namespace setup::testing
