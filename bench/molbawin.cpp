// MOLBAWIN against SQLite, LMDB and Berkeley DB on the same keys in one run: bulk build in
// ascending order, random exact lookups, list fills (greater-or-equal and 12 next steps),
// random insertions into the built index, and the size on disk. Like is paired with like:
// MOLBAWIN opened shared (the header read on every call; cached nodes re-read only when it
// changed or another program is changing the index), with the add-in's 12 node buffers and
// with a cache holding the index, against SQLite with one implicit transaction per
// statement and LMDB with a read transaction per statement, while another process holds the
// files open, and again while it adds a key every millisecond; MOLBAWIN opened exclusively
// with a node cache that holds the whole index against SQLite inside one transaction with a
// page cache of the same size, LMDB, and Berkeley DB with a 64 MB cache. Shared insertions
// are measured with and without MOLBAWIN making each durable (LOCFLSFIL), against SQLite's
// synced statements. Ratios are MOLBAWIN's speed over the peer's (above 1: MOLBAWIN is faster).
// Every case is measured in interleaved rounds (bench/molbawin_rounds.h); a line's seconds are
// the time its rounds measured together, its ops/s the median rate of its rounds for builds,
// lookups and fills, and the total rate for insertions, which cannot repeat.
//
// usage: bench_molbawin [--keys N] [--key-type T] [--buffers B] [--quick] [--large-cache-only]
//                       [--min-seconds S]
// (--large-cache-only: the build and the large-cache sections, for profiling them;
// --min-seconds: the least time each engine measures a case in rounds, 1 by default)
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include "bench/molbawin_bench.h"
#include "bench/molbawin_rounds.h"

namespace bench {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_molbawin: %s\n", what.c_str());
  std::exit(1);
}

std::uint64_t size_of_path(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) fail("stat " + path);
  return static_cast<std::uint64_t>(info.st_size);
}

namespace {

constexpr int kLargeCacheBuffers = 30000;  // holds every node of the index
constexpr int kAddInBuffers = 12;

struct Counts {
  std::size_t shared_lookups = 100000, shared_fills = 30000, shared_inserts = 300;
  std::size_t cached_lookups = 300000, cached_fills = 100000, cached_inserts = 20000;
};

struct Options {
  std::size_t key_limit = 0;
  int key_type = 8;  // trailing-pad compression, as the dictionary's index
  int cache_buffers = kLargeCacheBuffers;
  bool large_cache_only = false;
  Counts counts;
  RoundPlan rounds;
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keys" && i + 1 < argc)
      options.key_limit = std::stoul(argv[++i]);
    else if (arg == "--key-type" && i + 1 < argc)
      options.key_type = std::stoi(argv[++i]);
    else if (arg == "--buffers" && i + 1 < argc)
      options.cache_buffers = std::stoi(argv[++i]);
    else if (arg == "--quick") {
      options.counts = Counts{5000, 2000, 50, 20000, 5000, 2000};
      options.rounds.min_seconds = 0.1;
    } else if (arg == "--min-seconds" && i + 1 < argc)
      options.rounds.min_seconds = std::stod(argv[++i]);
    else if (arg == "--large-cache-only")
      options.large_cache_only = true;
    else
      fail("unknown argument " + arg +
           " (usage: bench_molbawin [--keys N] [--key-type T] [--buffers B] [--quick] [--large-cache-only]"
           " [--min-seconds S])");
  }
  return options;
}

void report(const std::string& title, const std::vector<Figure>& figures) {
  std::printf("\n%s\n", title.c_str());
  std::printf("  %-42s %12s %10s %14s\n", "engine", "ops/s", "seconds", "MOLBAWIN ratio");
  const Figure& ours = figures.front();
  for (const Figure& f : figures) {
    std::printf("  %-42s %12.0f %10.3f", f.engine.c_str(), f.rate, f.seconds);
    if (&f != &ours)
      std::printf(" %13.2fx", ours.rate / f.rate);
    else
      std::printf(" %14s", "");
    std::printf("  %zu round%s", f.rounds, f.rounds == 1 ? "" : "s");
    if (!f.note.empty()) std::printf(", %s", f.note.c_str());
    if (f.checksum != ours.checksum) std::printf("   ANSWERS DIFFER from MOLBAWIN's");
    if (f.answers_changed) std::printf("   ANSWERS CHANGED between rounds");
    std::printf("\n");
  }
}

struct Workload {
  std::vector<std::string> lookups;
  std::vector<std::string> fills;
  std::vector<std::string> cached_inserts;
  std::vector<std::string> shared_inserts;
};

std::string trimmed(const std::string& key) { return key.substr(0, key.find_last_not_of(' ') + 1); }

Workload make_workload(const std::vector<std::string>& keys, const Counts& counts) {
  std::mt19937 random(4711);
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
  std::uniform_int_distribution<std::size_t> prefix(1, 6);
  Workload w;
  for (std::size_t i = 0; i < counts.cached_lookups; ++i) w.lookups.push_back(keys[pick(random)]);
  for (std::size_t i = 0; i < counts.cached_fills; ++i)
    w.fills.push_back(pad_key(trimmed(keys[pick(random)]).substr(0, prefix(random))));
  std::set<std::string> fresh;
  while (fresh.size() < counts.cached_inserts + counts.shared_inserts) {
    std::string text = trimmed(keys[pick(random)]);
    text = text.substr(0, kKeyLength - 3) + "~" + static_cast<char>('a' + random() % 26) +
           static_cast<char>('a' + random() % 26);
    const std::string key = pad_key(text);
    if (!std::binary_search(keys.begin(), keys.end(), key)) fresh.insert(key);
  }
  std::vector<std::string> shuffled(fresh.begin(), fresh.end());
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  w.cached_inserts.assign(shuffled.begin(), shuffled.begin() + counts.cached_inserts);
  w.shared_inserts.assign(shuffled.begin() + counts.cached_inserts, shuffled.end());
  return w;
}

enum class Read { lookups, fills };

// An engine reading in a case, with what it does around each of its rounds (or nothing).
struct Reader {
  Engine* engine;
  std::function<void(bool)> around_round;
};

// The readers' lookups or fills of the first `count` keys, in interleaved rounds, each
// reader inside one batch.
std::vector<Figure> run_reads(const std::vector<Reader>& readers, Read read, const std::vector<std::string>& keys,
                              std::size_t count, const RoundPlan& plan) {
  std::vector<Contender> contenders;
  for (const Reader& reader : readers) {
    Engine& engine = *reader.engine;
    contenders.push_back({engine.name(), count,
                          [&engine, &keys, read](Slice slice) {
                            std::uint64_t sum = 0;
                            if (read == Read::lookups)
                              for (std::size_t i = slice.begin; i < slice.end; ++i) sum += engine.lookup(keys[i]);
                            else
                              for (std::size_t i = slice.begin; i < slice.end; ++i) sum += engine.fill_list(keys[i]);
                            return sum;
                          },
                          reader.around_round});
    engine.begin_batch(false);
  }
  std::vector<Figure> figures = measure_in_rounds(contenders, plan);
  for (const Reader& reader : readers) reader.engine->end_batch();
  return figures;
}

// An engine adding keys, numbered from first_record, to its store.
struct Inserter {
  Engine* engine;
  const std::vector<std::string>* keys;
  std::uint32_t first_record;
};

// The inserters' insertions in interleaved slices, each inserter's inside one write batch
// that its first slice begins and its last ends.
std::vector<Figure> run_inserts(const std::vector<Inserter>& inserters) {
  std::vector<Contender> contenders;
  for (const Inserter& inserter : inserters)
    contenders.push_back({inserter.engine->name(), inserter.keys->size(), [inserter](Slice slice) {
                            Engine& engine = *inserter.engine;
                            const std::vector<std::string>& keys = *inserter.keys;
                            if (slice.begin == 0) engine.begin_batch(true);
                            for (std::size_t i = slice.begin; i < slice.end; ++i)
                              engine.insert(keys[i], inserter.first_record + static_cast<std::uint32_t>(i));
                            if (slice.end == keys.size()) engine.end_batch();
                            return std::uint64_t{0};
                          },
                          nullptr});
  RoundPlan once;
  once.repeat = false;
  return measure_in_rounds(contenders, once);
}

std::string make_directory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/bench_molbawin.XXXXXX";
  if (!mkdtemp(pattern.data())) fail("mkdtemp " + pattern);
  return pattern;
}

// A build is one long round: at least this many make the median.
constexpr std::size_t kBuildRounds = 5;

using Maker = std::function<std::unique_ptr<Engine>(const std::string& directory)>;

// Bulk builds in rounds, each into a new store in a directory of its own, all removed only
// after the last round (a removal's discards would slow the next round's syncs); then the
// stores that the later cases read are built, unmeasured.
std::vector<Figure> run_builds(const std::vector<Engine*>& stores, const std::vector<Maker>& makers,
                               const std::vector<std::string>& keys, const RoundPlan& plan) {
  const std::string scratch = make_directory();
  std::size_t round = 0;
  std::vector<std::unique_ptr<Engine>> builders(makers.size());
  std::vector<Contender> contenders;
  for (std::size_t m = 0; m < makers.size(); ++m)
    contenders.push_back({stores[m]->name(), keys.size(),
                          [&, m](Slice) {
                            builders[m]->bulk_build(keys);
                            return std::uint64_t{0};
                          },
                          [&, m](bool starting) {
                            if (starting) {
                              const std::string directory = scratch + "/" + std::to_string(round++);
                              std::filesystem::create_directory(directory);
                              builders[m] = makers[m](directory);
                            } else {
                              builders[m].reset();
                            }
                          }});
  RoundPlan whole_builds = plan;
  whole_builds.slices = 1;
  whole_builds.min_rounds = kBuildRounds;
  std::vector<Figure> figures = measure_in_rounds(contenders, whole_builds);
  std::filesystem::remove_all(scratch);
  for (Engine* store : stores) store->bulk_build(keys);
  return figures;
}

// A second process beside the measured one, on the same store: it opens the store and holds
// it, or adds a key to it every millisecond while its engine is measured, until it is ended.
// Its keys sort before every key of the set, so no lookup or fill of the set meets them.
class Companion {
 public:
  enum class Role { holds, writes };
  Companion(const std::function<std::unique_ptr<Engine>()>& open, Role role, const std::string& probe)
      : role_(role) {
    static std::uint32_t started = 0;
    const std::uint32_t first_key = kKeysPerCompanion * started++;
    int commands[2], replies[2];
    if (pipe(commands) != 0 || pipe(replies) != 0) fail("pipe");
    std::fflush(nullptr);
    child_ = fork();
    if (child_ < 0) fail("fork");
    if (child_ == 0) {
      close(commands[1]);
      close(replies[0]);
      // Other companions' children hold copies of this one's pipes: it cannot wait for
      // their end of file, and goes when the benchmark goes.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      serve(open(), probe, first_key, commands[0], replies[1]);
    }
    close(commands[0]);
    close(replies[1]);
    commands_ = commands[1];
    replies_ = replies[0];
    // The measurement starts once the child has the store open.
    await_reply();
  }
  ~Companion() {
    send(kEnd);
    int status = 0;
    if (waitpid(child_, &status, 0) != child_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      fail("the companion process failed");
    close(commands_);
    close(replies_);
  }
  Companion(const Companion&) = delete;
  Companion& operator=(const Companion&) = delete;

  // A writing companion writes from now until paused.
  void set_writing(bool writing) {
    if (role_ != Role::writes) return;
    send(writing ? kWrite : kPause);
    const std::uint32_t added = await_reply();
    const auto now = std::chrono::steady_clock::now();
    if (writing) {
      writing_since_ = now;
    } else {
      keys_added_ += added;
      writing_time_ += now - writing_since_;
    }
  }
  // How fast it has added keys while writing since the last call: its store's writes can
  // take longer than the millisecond between them.
  std::string take_writing_rate() {
    const double seconds = writing_time_.count();
    std::string rate;
    if (seconds > 0) rate = "writer " + std::to_string(static_cast<long>(static_cast<double>(keys_added_) / seconds)) + " keys/s";
    keys_added_ = 0;
    writing_time_ = {};
    return rate;
  }

 private:
  static constexpr std::uint32_t kFirstRecord = 50000000;
  static constexpr std::uint32_t kKeysPerCompanion = 1000000;
  static constexpr char kWrite = 'w', kPause = 'p', kEnd = 'e';
  static constexpr long kPeriodNanoseconds = 1000000;

  [[noreturn]] static void serve(std::unique_ptr<Engine> engine, const std::string& probe, std::uint32_t first_key,
                                 int commands, int replies) {
    engine->lookup(probe);
    reply(replies, 0);
    // The first key of a writing spell comes at a random moment of the millisecond, so that
    // a measured round meets as many writes on average as under a writer that never pauses.
    std::mt19937 random(first_key);
    std::uniform_int_distribution<long> phase(0, kPeriodNanoseconds - 1);
    bool writing = false;
    timespec wait{0, kPeriodNanoseconds};
    std::uint32_t n = first_key;
    std::uint32_t added = 0;  // since the last reply
    for (;;) {
      pollfd command_ready{commands, POLLIN, 0};
      const int ready = ppoll(&command_ready, 1, writing ? &wait : nullptr, nullptr);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        add_key(*engine, n++);
        ++added;
        wait.tv_nsec = kPeriodNanoseconds;
        continue;
      }
      char command = kEnd;
      if (ready < 0 || read(commands, &command, 1) != 1 || command == kEnd) break;
      writing = command == kWrite;
      wait.tv_nsec = phase(random);
      reply(replies, added);
      added = 0;
    }
    engine.reset();
    _exit(0);
  }
  static void add_key(Engine& engine, std::uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "\x01w%08u", n);
    engine.insert(pad_key(text), kFirstRecord + n);
  }
  static void reply(int replies, std::uint32_t added) {
    if (write(replies, &added, sizeof added) != sizeof added) _exit(1);
  }
  void send(char command) {
    if (write(commands_, &command, 1) != 1) fail("the companion process ended");
  }
  std::uint32_t await_reply() {
    std::uint32_t added = 0;
    if (read(replies_, &added, sizeof added) != sizeof added) fail("the companion process ended");
    return added;
  }

  Role role_;
  std::chrono::steady_clock::time_point writing_since_;
  std::chrono::duration<double> writing_time_{};
  std::uint64_t keys_added_ = 0;
  pid_t child_ = -1;
  int commands_ = -1;
  int replies_ = -1;
};

// Shared lookups and fills of the engines in interleaved rounds, each beside its own
// companion process.
void run_shared(const std::string& title, const std::vector<std::function<std::unique_ptr<Engine>()>>& engines,
                Companion::Role role, const Workload& work, const Counts& counts, const RoundPlan& plan) {
  std::vector<std::unique_ptr<Engine>> opened;
  std::vector<std::unique_ptr<Companion>> companions;
  std::vector<Reader> readers;
  for (const auto& open : engines) {
    opened.push_back(open());
    companions.push_back(std::make_unique<Companion>(open, role, work.lookups.front()));
    readers.push_back({opened.back().get(), [companion = companions.back().get()](bool measuring) {
                         companion->set_writing(measuring);
                       }});
  }
  const auto with_writing_rates = [&](std::vector<Figure> figures) {
    for (std::size_t i = 0; i < figures.size(); ++i) figures[i].note = companions[i]->take_writing_rate();
    return figures;
  };
  report(title + ": random exact lookups",
         with_writing_rates(run_reads(readers, Read::lookups, work.lookups, counts.shared_lookups, plan)));
  report(title + ": list fills (greater-or-equal + 12 next)",
         with_writing_rates(run_reads(readers, Read::fills, work.fills, counts.shared_fills, plan)));
}

// Both pairings work on the same built files: MOLBAWIN's shared and exclusive engines open
// one index in turn, and the two SQLite connections share one database.
void run(const Options& options) {
  KeySet set = load_keys();
  if (options.key_limit && options.key_limit < set.keys.size()) set.keys.resize(options.key_limit);
  const std::vector<std::string>& keys = set.keys;
  const Counts& counts = options.counts;
  const Workload work = make_workload(keys, counts);
  const std::string dir = make_directory();
  std::printf("%zu keys of %zu bytes from %s; MOLBAWIN key type %d, 1536-byte nodes\n", keys.size(), kKeyLength,
              set.source.c_str(), options.key_type);

  const std::vector<Maker> makers{
      [&](const std::string& d) { return make_molbawin(d, false, options.cache_buffers, options.key_type); },
      [&](const std::string& d) {
        return make_sqlite(d, Batching::one_transaction,
                           static_cast<std::size_t>(options.cache_buffers) * kNodeBytes);
      },
      [](const std::string& d) { return make_lmdb(d, Batching::one_transaction); },
      [](const std::string& d) { return make_berkeley_db(d); }};
  auto molbawin = makers[0](dir);
  auto sqlite = makers[1](dir);
  auto lmdb = makers[2](dir);
  auto bdb = makers[3](dir);
  std::vector<Engine*> cached{molbawin.get(), sqlite.get(), lmdb.get(), bdb.get()};

  report("Bulk build in ascending order (keys/s)", run_builds(cached, makers, keys, options.rounds));

  std::printf("\nFile size after the build\n");
  const double our_size = static_cast<double>(molbawin->file_size());
  for (Engine* e : cached)
    std::printf("  %-42s %12llu bytes  %5.2f of MOLBAWIN's\n", e->name().c_str(),
                static_cast<unsigned long long>(e->file_size()), static_cast<double>(e->file_size()) / our_size);

  // One process opens an LMDB file once: the shared pairing gets it to itself.
  lmdb.reset();
  for (int buffers : {kAddInBuffers, options.cache_buffers}) {
    if (options.large_cache_only) break;
    const std::vector<std::function<std::unique_ptr<Engine>()>> shared{
        [&, buffers] { return make_molbawin(dir, true, buffers, options.key_type); },
        [&] { return make_sqlite(dir, Batching::per_statement); },
        [&] { return make_lmdb(dir, Batching::per_statement); }};
    const std::string cache = buffers == kAddInBuffers ? "the add-in's node cache" : "a node cache holding the index";
    run_shared("Shared, " + cache + ", another process holding the files open", shared, Companion::Role::holds, work,
               counts, options.rounds);
    run_shared("Shared, " + cache + ", another process adding a key every millisecond", shared, Companion::Role::writes,
               work, counts, options.rounds);
  }
  lmdb = makers[2](dir);
  cached[2] = lmdb.get();

  std::vector<Reader> large;
  for (Engine* e : cached) large.push_back({e, nullptr});
  report("Large cache: random exact lookups",
         run_reads(large, Read::lookups, work.lookups, counts.cached_lookups, options.rounds));
  report("Large cache: list fills (greater-or-equal + 12 next)",
         run_reads(large, Read::fills, work.fills, counts.cached_fills, options.rounds));
  const auto next_record = static_cast<std::uint32_t>(keys.size() + 1);
  std::vector<Inserter> large_inserts;
  for (Engine* e : cached) large_inserts.push_back({e, &work.cached_inserts, next_record});
  report("Large cache: random insertions into the built index", run_inserts(large_inserts));
  molbawin.reset();
  sqlite.reset();

  if (!options.large_cache_only) {
    auto shared = make_molbawin(dir, true, kAddInBuffers, options.key_type);
    auto synced = make_molbawin(dir, true, kAddInBuffers, options.key_type, Durability::synced);
    auto statement = make_sqlite(dir, Batching::per_statement);
    const auto first = static_cast<std::uint32_t>(next_record + work.cached_inserts.size());
    const std::size_t half = work.shared_inserts.size() / 2;
    const std::vector<std::string> unsynced_keys(work.shared_inserts.begin(), work.shared_inserts.begin() + half);
    const std::vector<std::string> synced_keys(work.shared_inserts.begin() + half, work.shared_inserts.end());
    // Each MOLBAWIN run adds its own half of the keys; SQLite adds them all, each statement
    // synced as its default (synchronous FULL) does. The synced run is interleaved with
    // SQLite's; the unsynced one follows on its own, as two MOLBAWIN instances taking turns
    // on one index would each find the other's changes at every turn.
    const std::vector<Figure> synced_pair =
        run_inserts({{synced.get(), &synced_keys, first + static_cast<std::uint32_t>(half)},
                     {statement.get(), &work.shared_inserts, first}});
    const std::vector<Figure> unsynced = run_inserts({{shared.get(), &unsynced_keys, first}});
    report("Shared: random insertions into the built index, each made durable", synced_pair);
    report("Shared: random insertions into the built index, MOLBAWIN without sync", {unsynced[0], synced_pair[1]});
  }
  lmdb.reset();
  bdb.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  bench::run(bench::parse(argc, argv));
  return 0;
}
