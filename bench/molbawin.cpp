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
//
// usage: bench_molbawin [--keys N] [--key-type T] [--buffers B] [--quick] [--large-cache-only]
// (--large-cache-only: the build and the large-cache sections, for profiling them)
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include "bench/molbawin_bench.h"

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
    else if (arg == "--quick")
      options.counts = Counts{5000, 2000, 50, 20000, 5000, 2000};
    else if (arg == "--large-cache-only")
      options.large_cache_only = true;
    else
      fail("unknown argument " + arg +
           " (usage: bench_molbawin [--keys N] [--key-type T] [--buffers B] [--quick] [--large-cache-only])");
  }
  return options;
}

// The measured work of one engine: its speed and a checksum of its answers, which must be
// the same for every engine of a comparison.
struct Figure {
  std::string engine;
  double seconds = 0;
  std::size_t operations = 0;
  std::uint64_t checksum = 0;
  double per_second() const { return seconds > 0 ? static_cast<double>(operations) / seconds : 0; }
};

Figure measure(Engine& engine, std::size_t operations, const std::function<std::uint64_t()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t checksum = work();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return Figure{engine.name(), elapsed.count(), operations, checksum};
}

void report(const std::string& title, const std::vector<Figure>& figures) {
  std::printf("\n%s\n", title.c_str());
  std::printf("  %-42s %12s %10s %14s\n", "engine", "ops/s", "seconds", "MOLBAWIN ratio");
  const Figure& ours = figures.front();
  for (const Figure& f : figures) {
    std::printf("  %-42s %12.0f %10.3f", f.engine.c_str(), f.per_second(), f.seconds);
    if (&f != &ours) std::printf(" %13.2fx", ours.per_second() / f.per_second());
    if (f.checksum != ours.checksum) std::printf("   ANSWERS DIFFER from MOLBAWIN's");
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

Figure run_lookups(Engine& engine, const std::vector<std::string>& keys, std::size_t count) {
  engine.begin_batch(false);
  Figure f = measure(engine, count, [&] {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += engine.lookup(keys[i]);
    return sum;
  });
  engine.end_batch();
  return f;
}

Figure run_fills(Engine& engine, const std::vector<std::string>& targets, std::size_t count) {
  engine.begin_batch(false);
  Figure f = measure(engine, count, [&] {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += engine.fill_list(targets[i]);
    return sum;
  });
  engine.end_batch();
  return f;
}

Figure run_inserts(Engine& engine, const std::vector<std::string>& keys, std::uint32_t first_record) {
  return measure(engine, keys.size(), [&] {
    engine.begin_batch(true);
    for (std::size_t i = 0; i < keys.size(); ++i) engine.insert(keys[i], first_record + static_cast<std::uint32_t>(i));
    engine.end_batch();
    return std::uint64_t{0};
  });
}

std::string make_directory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/bench_molbawin.XXXXXX";
  if (!mkdtemp(pattern.data())) fail("mkdtemp " + pattern);
  return pattern;
}

// A second process beside the measured one, on the same store: it opens the store and holds
// it, or adds a key to it every millisecond, until it is ended. Its keys sort before every
// key of the set, so no lookup or fill of the set meets them.
class Companion {
 public:
  enum class Role { holds, writes };
  Companion(const std::function<std::unique_ptr<Engine>()>& open, Role role, const std::string& probe) {
    static std::uint32_t started = 0;
    const std::uint32_t first_key = kKeysPerCompanion * started++;
    int fds[2];
    if (pipe(fds) != 0) fail("pipe");
    std::fflush(nullptr);
    child_ = fork();
    if (child_ < 0) fail("fork");
    if (child_ == 0) {
      close(fds[1]);
      serve(open(), role, probe, first_key, fds[0]);
    }
    close(fds[0]);
    end_ = fds[1];
    // The measurement starts once the child has the store open.
    usleep(kSettleMicroseconds);
  }
  ~Companion() {
    close(end_);
    int status = 0;
    waitpid(child_, &status, 0);
  }
  Companion(const Companion&) = delete;
  Companion& operator=(const Companion&) = delete;

 private:
  static constexpr useconds_t kSettleMicroseconds = 200000;
  static constexpr std::uint32_t kFirstRecord = 50000000;
  static constexpr std::uint32_t kKeysPerCompanion = 1000000;

  [[noreturn]] static void serve(std::unique_ptr<Engine> engine, Role role, const std::string& probe,
                                 std::uint32_t first_key, int end) {
    engine->lookup(probe);
    pollfd ended{end, POLLIN, 0};
    for (std::uint32_t n = first_key; poll(&ended, 1, role == Role::holds ? -1 : 1) == 0; ++n) {
      char text[16];
      std::snprintf(text, sizeof text, "\x01w%08u", n);
      engine->insert(pad_key(text), kFirstRecord + n);
    }
    engine.reset();
    _exit(0);
  }

  pid_t child_ = -1;
  int end_ = -1;
};

// Shared lookups and fills of each engine, each beside its own companion process.
void run_shared(const std::string& title, const std::vector<std::function<std::unique_ptr<Engine>()>>& engines,
                Companion::Role role, const Workload& work, const Counts& counts) {
  std::vector<Figure> lookups, fills;
  for (const auto& open : engines) {
    auto engine = open();
    Companion companion(open, role, work.lookups.front());
    lookups.push_back(run_lookups(*engine, work.lookups, counts.shared_lookups));
    fills.push_back(run_fills(*engine, work.fills, counts.shared_fills));
  }
  report(title + ": random exact lookups", lookups);
  report(title + ": list fills (greater-or-equal + 12 next)", fills);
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

  auto molbawin = make_molbawin(dir, false, options.cache_buffers, options.key_type);
  auto sqlite =
      make_sqlite(dir, Batching::one_transaction, static_cast<std::size_t>(options.cache_buffers) * kNodeBytes);
  auto lmdb = make_lmdb(dir, Batching::one_transaction);
  auto bdb = make_berkeley_db(dir);
  std::vector<Engine*> cached{molbawin.get(), sqlite.get(), lmdb.get(), bdb.get()};

  std::vector<Figure> build;
  for (Engine* e : cached)
    build.push_back(measure(*e, keys.size(), [&] {
      e->bulk_build(keys);
      return std::uint64_t{0};
    }));
  report("Bulk build in ascending order (keys/s)", build);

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
               counts);
    run_shared("Shared, " + cache + ", another process adding a key every millisecond", shared, Companion::Role::writes,
               work, counts);
  }
  lmdb = make_lmdb(dir, Batching::one_transaction);
  cached[2] = lmdb.get();

  std::vector<Figure> lookups, fills, inserts;
  for (Engine* e : cached) lookups.push_back(run_lookups(*e, work.lookups, counts.cached_lookups));
  report("Large cache: random exact lookups", lookups);
  for (Engine* e : cached) fills.push_back(run_fills(*e, work.fills, counts.cached_fills));
  report("Large cache: list fills (greater-or-equal + 12 next)", fills);
  const auto next_record = static_cast<std::uint32_t>(keys.size() + 1);
  for (Engine* e : cached) inserts.push_back(run_inserts(*e, work.cached_inserts, next_record));
  report("Large cache: random insertions into the built index", inserts);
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
    // synced as its default (synchronous FULL) does.
    const Figure ours_synced = run_inserts(*synced, synced_keys, first + static_cast<std::uint32_t>(half));
    const Figure ours_unsynced = run_inserts(*shared, unsynced_keys, first);
    const Figure theirs = run_inserts(*statement, work.shared_inserts, first);
    report("Shared: random insertions into the built index, each made durable", {ours_synced, theirs});
    report("Shared: random insertions into the built index, MOLBAWIN without sync", {ours_unsynced, theirs});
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
