// The user's saves, added and deleted keywords are on disk when the engine reports them
// done: a process killed right after the report leaves them in the data set, and each file a
// change writes is committed before the change writes the next file, so a crash in between
// leaves at most what nothing names.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/testing/forwarding_file_services.h"
#include "support/engine_fixture.h"
#include "testing/child_process.h"

namespace parlino::engine {
namespace {

using testing::EngineTest;

// Every write and commit, by file: a handle opened while recording is known by its path,
// one opened before by its number.
class CommitRecorder final : public platform::InstalledForwardingFileServices {
 public:
  struct Event {
    bool commit;
    std::string file;
  };

  int open(std::string_view path, platform::Access access, platform::Share share,
           platform::FileHandle& handle) override {
    const int error = ForwardingFileServices::open(path, access, share, handle);
    if (error == 0) names_[handle] = std::string(path);
    return error;
  }
  int create(std::string_view path, platform::FileHandle& handle) override {
    const int error = ForwardingFileServices::create(path, handle);
    if (error == 0) {
      names_[handle] = std::string(path);
      created_.insert(std::string(path));
    }
    return error;
  }
  int commit_directory_entry(std::string_view path) override {
    durable_names_.insert(std::string(path));
    return ForwardingFileServices::commit_directory_entry(path);
  }
  platform::IoResult write_at(platform::FileHandle handle, std::uint32_t position, const void* data,
                              std::size_t length) override {
    events.push_back({false, name(handle)});
    return ForwardingFileServices::write_at(handle, position, data, length);
  }
  int commit(platform::FileHandle handle) override {
    events.push_back({true, name(handle)});
    return ForwardingFileServices::commit(handle);
  }

  // "" when no write went to a file while another file had writes not yet committed.
  std::string UncommittedWhenAnotherFileIsWritten() const {
    std::set<std::string> uncommitted;
    for (const Event& event : events) {
      if (event.commit) {
        uncommitted.erase(event.file);
        continue;
      }
      for (const std::string& other : uncommitted) {
        if (other != event.file) return event.file + " written before " + other + " was committed";
      }
      uncommitted.insert(event.file);
    }
    return "";
  }
  // Files with writes after their last commit.
  std::set<std::string> UncommittedAtTheEnd() const {
    std::set<std::string> uncommitted;
    for (const Event& event : events) {
      if (event.commit) {
        uncommitted.erase(event.file);
      } else {
        uncommitted.insert(event.file);
      }
    }
    return uncommitted;
  }
  // Files created whose names in their directory were not made durable.
  std::set<std::string> CreatedWithoutDurableName() const {
    std::set<std::string> missing;
    for (const std::string& path : created_) {
      if (durable_names_.count(path) == 0) missing.insert(path);
    }
    return missing;
  }
  int Commits() const {
    int commits = 0;
    for (const Event& event : events) commits += event.commit ? 1 : 0;
    return commits;
  }

  std::vector<Event> events;

 private:
  std::string name(platform::FileHandle handle) const {
    const auto found = names_.find(handle);
    return found != names_.end() ? found->second : "handle " + std::to_string(handle);
  }

  std::map<platform::FileHandle, std::string> names_;
  std::set<std::string> created_;
  std::set<std::string> durable_names_;
};

class DurableChangesTest : public EngineTest {
 protected:
  // A data set as built, without a user record file.
  void OpenFresh() {
    engine_.reset();
    for (const auto& file : std::filesystem::directory_iterator(data_.path())) std::filesystem::remove_all(file);
    Open({{"house", "Haus"}, {"mouse", "Maus"}, {"tree", "Baum"}});
  }

  void Show(const std::string& keyword) {
    ASSERT_TRUE(Select(keyword)) << keyword;
    engine_->ShowEntry(0);
  }
  int Save(const std::string& keyword, const std::string& text) {
    Show(keyword);
    engine_->EditPane(text);
    return engine_->SaveEntry();
  }
  DeleteOutcome Delete(const std::string& keyword) {
    if (!Select(keyword)) return DeleteOutcome::notFound;
    return engine_->DeleteKeyword(*engine_->selectedRow());
  }
  std::string Shown(const std::string& keyword) {
    if (!Select(keyword)) return "<no keyword>";
    engine_->ShowEntry(0);
    return engine_->pane().text;
  }

  // What one case prepares, the change reported done, and what must be seen afterwards.
  struct Change {
    std::string name;
    std::function<void(DurableChangesTest&)> before;
    std::function<bool(DurableChangesTest&)> made;
    std::string keyword;
    std::string shown;  // "<no keyword>" once the keyword is gone
  };

  std::vector<Change> Changes() {
    return {
        {"first save", [](DurableChangesTest&) {},
         [](DurableChangesTest& t) { return t.Save("house", "mein Haus") == 1; }, "house", "mein Haus"},
        {"second save", [](DurableChangesTest& t) { ASSERT_EQ(1, t.Save("house", "mein Haus")); },
         [](DurableChangesTest& t) { return t.Save("house", "unser Haus") == 1; }, "house", "unser Haus"},
        {"empty save", [](DurableChangesTest& t) { ASSERT_EQ(1, t.Save("tree", "Eiche")); },
         [](DurableChangesTest& t) { return t.Save("tree", "") == 1; }, "tree", "Baum"},
        {"added keyword", [](DurableChangesTest&) {},
         [](DurableChangesTest& t) { return t.engine_->AddKeyword("ant") == AddOutcome::added; }, "ant", ""},
        {"deleted keyword",
         [](DurableChangesTest& t) {
           ASSERT_EQ(AddOutcome::added, t.engine_->AddKeyword("bee"));
           ASSERT_EQ(1, t.Save("bee", "Biene"));
         },
         [](DurableChangesTest& t) { return t.Delete("bee") == DeleteOutcome::deleted; }, "bee", "<no keyword>"},
    };
  }
};

TEST_F(DurableChangesTest, AChangeReportedDoneSurvivesAKillRightAfterTheReport) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    OpenFresh();
    change.before(*this);
    engine_.reset();
    parlino::testing::ChildProcess child([&](parlino::testing::Channel& channel) {
      Reopen();
      const bool done = change.made(*this);
      channel.send(static_cast<int>(getpid()));
      channel.send(done ? 1 : 0);
      channel.receive();  // killed while waiting
    });
    const int pid = child.channel().receive();
    const int done = child.channel().receive();
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    EXPECT_EQ(parlino::testing::ChildProcess::kKilledBy + SIGKILL, child.wait());
    ASSERT_EQ(1, done);
    Reopen();
    EXPECT_EQ(change.shown, Shown(change.keyword));
    EXPECT_TRUE(user_.notices.empty()) << user_.notices.front().text;
    engine_.reset();
  }
}

TEST_F(DurableChangesTest, EachFileIsCommittedBeforeTheNextIsWritten) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    OpenFresh();
    change.before(*this);
    // The change's own writes: the selection and the shown entry are prepared first.
    const bool save = change.name.find("save") != std::string::npos;
    if (save) {
      Show(change.keyword);
      engine_->EditPane(change.name == "empty save" ? "" : "new text");
    }
    CommitRecorder recorder;
    const bool done = save ? engine_->SaveEntry() == 1 : change.made(*this);
    ASSERT_TRUE(done);
    EXPECT_EQ("", recorder.UncommittedWhenAnotherFileIsWritten());
    EXPECT_GE(recorder.Commits(), 2);
    // The first save creates the user record file.
    EXPECT_TRUE(recorder.CreatedWithoutDurableName().empty()) << *recorder.CreatedWithoutDurableName().begin();
    // A save ends with its files committed; an added or deleted keyword ends by showing the
    // list again, whose lookup statistics need no commit.
    if (save) {
      EXPECT_TRUE(recorder.UncommittedAtTheEnd().empty()) << *recorder.UncommittedAtTheEnd().begin();
    }
    engine_.reset();
  }
}

}  // namespace
}  // namespace parlino::engine
