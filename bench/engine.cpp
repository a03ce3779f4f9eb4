// The engine's lookup work on the real English-German data set, in one run against its peers:
//  1. a typed-prefix list fill (FillListForward mode 2 with its 13 row reads) and ShowEntry of
//     the first row, for 10 000 prefixes of real keywords, against SQLite doing the same work
//     (key >= prefix ORDER BY key LIMIT 13, then fetch and inflate the first row's text) on a
//     WITHOUT ROWID table of key and zlib-compressed text; then the index calls of the fill
//     timed one by one;
//  2. whole processes: `parlino lookup WORD` against `dict -d fd-eng-deu WORD` served by a
//     dictd on loopback that this benchmark starts and stops, plus one dictd connection kept
//     open as the in-process reference.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/sqlite_entry_table.h"
#include "molbawin/include/molbawin.h"
#include "parlino/dataset/key_form.h"
#include "parlino/engine/dictionary_engine.h"
#include "tools/dictbuild/data_set_build.h"

// POSIX leaves this declaration to the program. It is passed to each spawned process, so the
// children see the PARLINO_WINDIR that main sets.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using parlino::dataset::Direction;

constexpr int kPrefixes = 10000;
constexpr int kProcessWords = 200;
// The daemon's configuration, its command line, Connect and the dict client all use this number,
// so they cannot drift apart.
constexpr int kDictdPort = 26628;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Figures {
  double total = 0, median = 0, p99 = 0;
};

// Takes a copy because it sorts. At least one sample is needed. With 10000 samples the median is
// element 5000 and p99 element 9900; with 200 they are elements 100 and 198.
Figures Summarise(std::vector<double> samples) {
  Figures f;
  for (double s : samples) f.total += s;
  std::sort(samples.begin(), samples.end());
  f.median = samples[samples.size() / 2];
  f.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  return f;
}

void Print(const char* what, const Figures& ours, const Figures& peer, const char* peerName) {
  std::printf(
      "%s\n  ours   total %10.0f us  median %8.1f us  p99 %8.1f us\n"
      "  %-6s total %10.0f us  median %8.1f us  p99 %8.1f us\n"
      "  ratio ours/%s: total %.2f, median %.2f, p99 %.2f  (below 1: ours faster)\n",
      what, ours.total, ours.median, ours.p99, peerName, peer.total, peer.median, peer.p99, peerName,
      ours.total / peer.total, ours.median / peer.median, ours.p99 / peer.p99);
}

// Answers every question with no, so the engine cannot block the run waiting for a user. A
// notice's text is printed only if it is the first thing counted, while the total, system stops
// included, is reported by main.
class NoticeCounter final : public parlino::engine::EngineUser {
 public:
  void ShowNotice(const parlino::engine::Message& message) override {
    if (++notices == 1) std::fprintf(stderr, "engine: %s\n", message.text.c_str());
  }
  bool AskYesNo(const parlino::engine::Message&) override { return false; }
  void ShowSystemStop(std::string_view, std::string_view) override { ++notices; }
  bool AskDictionaryDirectory() override { return false; }
  int notices = 0;
};

// Runs a program with its output discarded; the wall time of the whole process.
double RunProcess(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // posix_spawnp wants pointers to non-const characters but does not write through them. They
  // point into args, which outlives the call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These redirections take effect in the child only, so the benchmark's own output still reaches
  // the terminal.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  // posix_spawnp searches PATH and returns an error number directly, so any nonzero value means
  // that no process was started.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  // Waiting for the exit ends the measurement and also collects the child, so that hundreds of
  // runs leave no zombies behind.
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return Micros(Clock::now() - start);
}

int Connect() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  // Sends each small request at once instead of letting the kernel hold it back to join it with
  // later data, which would show up as latency.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kDictdPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure the socket is closed and -1 returned, so LocalDictd can call this repeatedly while
  // the daemon is starting without using up descriptors.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

// Reads dictd replies until a line starting with one of the final codes.
bool ReadUntil(int fd, std::string& pending, std::initializer_list<const char*> finals) {
  for (;;) {
    // Only lines already ended by CRLF are examined; a partial line waits for the next read, after
    // which the scan starts again from the front of pending.
    for (std::size_t at = 0, end; (end = pending.find("\r\n", at)) != std::string::npos; at = end + 2) {
      for (const char* code : finals) {
        if (pending.compare(at, std::strlen(code), code) == 0) {
          // Drops everything up to and including the final line. Bytes that arrived after it stay
          // in pending for the next call, so the caller must pass the same string for the whole
          // connection.
          pending.erase(0, end + 2);
          return true;
        }
      }
    }
    char buffer[65536];
    // Acknowledge at once: the server sends its reply in pieces and would wait for the
    // acknowledgement of each before the next.
    const int on = 1;
    // Linux does not keep this option set permanently, so it is renewed before every read.
    setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // Zero means that the server closed the connection and a negative value is an error; either
    // way no final line was found.
    if (n <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(n));
  }
}

class LocalDictd {
 public:
  explicit LocalDictd(const fs::path& work) {
    const fs::path config = work / "dictd.conf";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // complete and closed before dictd is started.
    std::ofstream(config) << "global {\n  listen_to 127.0.0.1\n  port " << kDictdPort << "\n}\n"
                          << "database fd-eng-deu {\n  data \"/usr/share/dictd/freedict-eng-deu.dict.dz\"\n"
                          << "  index \"/usr/share/dictd/freedict-eng-deu.index\"\n}\n";
    const std::string pidFile = (work / "dictd.pid").string();
    // Without detaching, the daemon stays our direct child, so pid_ names the daemon itself and
    // the destructor can signal it and wait for it.
    std::vector<std::string> args = {"dictd",       "-c",        config.string(), "-p",    std::to_string(kDictdPort),
                                     "--listen-to", "127.0.0.1", "--pid-file",    pidFile, "-d",
                                     "nodetach"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A pid_ of 0 stands for a daemon that was not started; the waiting loop below and the
    // destructor both test for it.
    if (posix_spawnp(&pid_, "dictd", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    // The daemon is ready when it accepts a connection.
    for (int attempt = 0; pid_ != 0 && attempt < 500; ++attempt) {
      const int fd = Connect();
      if (fd >= 0) {
        close(fd);
        ready_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~LocalDictd() {
    if (pid_ == 0) return;
    // The signal only asks the daemon to stop; the wait that follows makes sure it has gone before
    // the destructor returns.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return ready_; }

 private:
  pid_t pid_ = 0;
  bool ready_ = false;
};

}  // namespace

int main() {
  using namespace parlino::dictbuild;
  const fs::path work = fs::temp_directory_path() / ("bench-engine-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "windows");
  // dictd drops its privileges; it must still reach its pid file here.
  fs::permissions(work, fs::perms::all);
  // Set before the engine is created, and inherited by the lookup processes started further down.
  setenv("PARLINO_WINDIR", (work / "windows").c_str(), 1);

  BuildOptions options;
  options.direction = Direction::englishGerman;
  try {
    options.source = FreeDictSource(kFreeDictDirectory, Direction::englishGerman);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_engine: %s (install dict-freedict-eng-deu)\n", error.what());
    return 1;
  }
  options.outDir = work / "data";
  ProgressBar quiet(stderr, false);
  BuildDataSet(options, quiet);
  BuildSummary summary;
  // Compiled from the same source and direction as the data set, so SQLite is loaded with the same
  // keywords and the prefixes below come from keys that both sides hold.
  const std::vector<CompiledKeyword> keywords =
      CompileKeywords(options.source, Direction::englishGerman, summary, quiet);
  const fs::path sqliteFile = work / "entries.sqlite";
  bench::LoadEntryTable(keywords, sqliteFile);

  // Prefixes of real keywords, 1 to 6 characters, in random order.
  std::mt19937 random(2026);
  std::vector<std::string> prefixes;
  for (int i = 0; i < kPrefixes; ++i) {
    const std::string& key = keywords[random() % keywords.size()].key;
    // The length drawn is 1 to 6 and is cut to the key's own: a two-letter key with 5 drawn is
    // used whole. Short prefixes can occur more than once.
    prefixes.push_back(key.substr(0, std::min<std::size_t>(key.size(), 1 + random() % 6)));
  }

  // Ours.
  NoticeCounter user;
  parlino::engine::DictionaryEngine engine(user, parlino::engine::UiLanguage::english);
  engine.SetDirectoryOverride(options.outDir.string());
  // The engine is acquired before the set is opened, and a failure of the first skips the second.
  // OpenDictionarySet reports success as 0.
  if (!engine.AcquireEngine() || engine.OpenDictionarySet(Direction::englishGerman) != 0) {
    std::fprintf(stderr, "bench_engine: cannot open the data set\n");
    return 1;
  }
  std::vector<double> ours, ourFills;
  std::size_t ourBytes = 0;
  for (const std::string& prefix : prefixes) {
    const auto start = Clock::now();
    engine.FillListForward(prefix, parlino::engine::FillMode::typed);
    // This reading splits one timed run in two: the fill alone, and the fill together with
    // selecting and showing the first row.
    const auto filled = Clock::now();
    engine.SelectRow(0);
    engine.ShowEntry(0);
    ours.push_back(Micros(Clock::now() - start));
    ourFills.push_back(Micros(filled - start));
    // Added after the clock has been read. The total is printed beside SQLite's so that the
    // amounts of text shown can be compared.
    ourBytes += engine.pane().text.size();
  }

  // The index calls of a typed-prefix fill on their own, through the engine's instance and
  // its open index: where the list fill's time goes.
  std::vector<double> greaterOrEqual, estimate, nextKeys;
  SWTMOLBA(parlino::engine::kInstanceName.data());
  const parlino::engine::KeyBuffer listStart = parlino::engine::MakeKeyBuffer("-");
  for (const std::string& prefix : prefixes) {
    const parlino::engine::KeyBuffer target = parlino::engine::MakeKeyBuffer(prefix);
    parlino::engine::KeyBuffer found{};
    const auto start = Clock::now();
    // The calls form a chain: the key placed in found here is the one whose position is estimated
    // next and from which the steps to the following keys start.
    LOCGTEKEY(0, target.data(), found.data());
    const auto located = Clock::now();
    LOCESTKEY(0, listStart.data(), found.data());
    const auto estimated = Clock::now();
    // Row 0 is the key already located, so at most 12 steps follow to make 13 rows. The loop ends
    // early when LOCNXTKEY returns 0, and its work is all in the condition.
    for (int row = 1; row < 13 && LOCNXTKEY(0, found.data()) != 0; ++row) {
    }
    const auto end = Clock::now();
    greaterOrEqual.push_back(Micros(located - start));
    estimate.push_back(Micros(estimated - located));
    nextKeys.push_back(Micros(end - estimated));
  }
  std::vector<double> ourShows(ours.size());
  // What remains after the fill is SelectRow and ShowEntry together, worked out for each prefix
  // separately.
  for (std::size_t i = 0; i < ours.size(); ++i) ourShows[i] = ours[i] - ourFills[i];

  // SQLite.
  sqlite3* db = nullptr;
  bench::CheckSqlite(sqlite3_open_v2(sqliteFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
  sqlite3_stmt* query = nullptr;
  // Prepared once before the loop, so parsing and planning the SQL are not part of the measured
  // time.
  bench::CheckSqlite(
      sqlite3_prepare_v2(db, "SELECT key, text FROM entry WHERE key >= ?1 ORDER BY key LIMIT 13", -1, &query, nullptr),
      db, "prepare");
  std::vector<double> peer, peerFills;
  std::vector<Bytef> inflated(65536);
  std::size_t peerBytes = 0;
  for (const std::string& prefix : prefixes) {
    const auto start = Clock::now();
    // SQLITE_STATIC makes SQLite use the prefix in place without copying it. That holds because
    // prefixes is not changed while the statement runs.
    sqlite3_bind_blob(query, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
    std::vector<std::string> rows;
    Clock::duration inflating{};
    // Column pointers are valid only until the next step or reset, so the key is copied and the
    // first row's text inflated before moving on. Near the end of the table fewer than 13 rows
    // come back.
    for (int row = 0; sqlite3_step(query) == SQLITE_ROW; ++row) {
      rows.emplace_back(static_cast<const char*>(sqlite3_column_blob(query, 0)), sqlite3_column_bytes(query, 0));
      if (row == 0) {
        const auto inflateStart = Clock::now();
        // uncompress replaces length with the number of bytes produced, so it has to start from
        // the full buffer size for every prefix.
        uLongf length = inflated.size();
        uncompress(inflated.data(), &length, static_cast<const Bytef*>(sqlite3_column_blob(query, 1)),
                   sqlite3_column_bytes(query, 1));
        peerBytes += length;
        inflating = Clock::now() - inflateStart;
      }
    }
    // A statement must be reset before it can be bound again. The reset is part of the measured
    // time because each lookup needs it.
    sqlite3_reset(query);
    const auto end = Clock::now();
    peer.push_back(Micros(end - start));
    // Leaving out the inflating gives the counterpart of our fill. If a query takes 50 us and 12
    // of them go on inflating, the fill counts as 38 us.
    peerFills.push_back(Micros(end - start - inflating));
  }
  // sqlite3_close refuses to close a connection that still has unfinalized statements, so the
  // order matters.
  sqlite3_finalize(query);
  sqlite3_close(db);
  std::printf("English-German data set: %zu keywords; %d prefixes, %zu / %zu entry bytes shown (ours / sqlite)\n",
              keywords.size(), kPrefixes, ourBytes, peerBytes);
  if (user.notices != 0) std::printf("  (the engine reported %d messages)\n", user.notices);
  Print("typed-prefix list fill, 13 rows (in process):", Summarise(ourFills), Summarise(peerFills), "sqlite");
  Print("typed-prefix fill + first entry (in process):", Summarise(ours), Summarise(peer), "sqlite");
  const auto median = [](const std::vector<double>& samples) { return Summarise(samples).median; };
  // Our ShowEntry figure is the median of the differences for each prefix, while SQLite's is the
  // difference between two medians, because its inflating times are not kept one by one.
  std::printf(
      "  of which: ShowEntry median %.1f us (sqlite's inflate and row fetch: %.1f us);\n"
      "  the fill's index calls: LOCGTEKEY %.1f us, LOCESTKEY %.1f us, 12 x LOCNXTKEY %.1f us (medians)\n",
      median(ourShows), median(peer) - median(peerFills), median(greaterOrEqual), median(estimate), median(nextKeys));

  // Whole processes against dict and a local dictd.
  LocalDictd dictd(work);
  // A missing daemon is not an error: the in-process results have already been printed, so the run
  // ends with status 0.
  if (!dictd.ready()) {
    std::printf("dictd did not start; skipping the process comparison (install dictd and dict)\n");
    fs::remove_all(work);
    return 0;
  }
  std::vector<std::string> words;
  for (int i = 0; i < kProcessWords; ++i) words.push_back(keywords[random() % keywords.size()].key);
  std::vector<double> lookups, dicts, connection;
  // The two programs take turns on each word, so a change of load on the machine falls on both.
  for (const std::string& word : words) {
    lookups.push_back(RunProcess({PARLINO_CLI, "lookup", "--raw", "--dir", options.outDir.string(), word}));
    dicts.push_back(
        RunProcess({"dict", "-h", "127.0.0.1", "-p", std::to_string(kDictdPort), "-d", "fd-eng-deu", word}));
  }
  const int fd = Connect();
  std::string pending;
  // The greeting is read before any timing; otherwise the wait for it would be charged to the
  // first word.
  ReadUntil(fd, pending, {"220"});
  for (const std::string& word : words) {
    // The quotes keep a keyword that contains spaces together as one argument of the command.
    const std::string request = "DEFINE fd-eng-deu \"" + word + "\"\r\n";
    const auto start = Clock::now();
    if (write(fd, request.data(), request.size()) < 0) break;
    // The reply to a found word ends with 250 and 552 means no match. The bare 5 matches by
    // prefix, so other 5xx errors also end the wait.
    ReadUntil(fd, pending, {"250", "552", "5"});
    connection.push_back(Micros(Clock::now() - start));
  }
  close(fd);
  Print("lookup of a word, whole processes:", Summarise(lookups), Summarise(dicts), "dict");
  const Figures open = Summarise(connection);
  std::printf(
      "  for reference, dictd over one open connection: median %.1f us, p99 %.1f us;\n"
      "  the engine in process (above): median %.1f us\n",
      open.median, open.p99, Summarise(ours).median);
  fs::remove_all(work);
  return 0;
}
