/*
 * Compiles a dictionary source into the files of a data set. The source is read into a
 * KeywordTable first; then one thread writes the two indexes from its keys while the calling
 * thread has the texts rendered, laid out and compressed and writes the offset records. Both
 * halves rely on the same key order, which ties a key to its record. The files grow in a working
 * directory inside the target and are renamed into place once complete, so a failure before the
 * moves leaves an existing data set as it was.
 */
#include "tools/dictbuild/data_set_build.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "parlino/dataset/folded_form.h"
#include "parlino/dataset/offset_record.h"
#include "platform/kernel/file_services.h"
#include "tools/dictbuild/block_writer.h"
#include "tools/dictbuild/build_error.h"
#include "tools/dictbuild/entry_text.h"
#include "tools/dictbuild/index_writer.h"
#include "tools/dictbuild/keyword_table.h"
#include "tools/dictbuild/parallel_work.h"

namespace fs = std::filesystem;

namespace parlino::dictbuild {
namespace {

using dataset::Direction;

// Closes a file when an exception leaves its function; the result of fclose is not looked at. A
// file that was written in full goes through CloseWritten instead.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForWriting(const fs::path& path) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw BuildError("cannot create " + path.string());
  return file;
}

// The file's bytes are on disk before its name moves into place.
void CloseWritten(File file, const fs::path& path) {
  // fflush hands the buffered bytes to the kernel first, as fdatasync covers just what has arrived
  // there.
  const bool durable = std::fflush(file.get()) == 0 && ::fdatasync(::fileno(file.get())) == 0;
  // release() ends the unique_ptr's ownership, so the file is not closed twice. fclose stands
  // first in the condition so that it runs even when the sync failed.
  if (std::fclose(file.release()) != 0 || !durable) throw BuildError("cannot write " + path.string());
}

void WriteTexts(const std::vector<CompiledKeyword>& keywords, const fs::path& textPath, const fs::path& offsetPath,
                BuildSummary& summary, ProgressBar& progress) {
  File textFile = OpenForWriting(textPath);
  BlockWriter blocks(textFile.get());
  for (const CompiledKeyword& keyword : keywords) blocks.Add(keyword.text);
  blocks.Finish(WorkerThreads(), [&](std::size_t done, std::size_t total) {
    if (done == 1) progress.Begin("writing", total);
    progress.Update(done);
  });
  CloseWritten(std::move(textFile), textPath);
  progress.End();
  summary.blocks = blocks.Blocks();
  summary.textBytes = blocks.BytesWritten();

  File offsetFile = OpenForWriting(offsetPath);
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    // One text was added per keyword, in order, so placement i belongs to keyword i; the
    // placements are final now that Finish has run.
    const TextPlacement& placement = blocks.Placements()[i];
    dataset::OffsetRecord record;
    record.rec = placement.rec;
    record.block = placement.block;
    record.dim = placement.dim;
    record.state = dataset::EntryState::shipped;
    record.buildTag = kBuildTag;
    record.capitalCount = keywords[i].capitalCount;
    const dataset::OffsetRecordImage image = dataset::EncodeOffsetRecord(record);
    if (std::fwrite(image.data(), 1, image.size(), offsetFile.get()) != image.size()) {
      throw BuildError("cannot write " + offsetPath.string());
    }
  }
  CloseWritten(std::move(offsetFile), offsetPath);
  summary.offsetBytes = keywords.size() * dataset::kOffsetRecordSize;
}

// Every keyword's text, laid out in parallel runs of the key order.
std::vector<CompiledKeyword> LayOutTexts(const KeywordTable& table, BuildSummary& summary) {
  // Pointers into the table give the workers a list they can split by index; the table must not
  // change until they are done.
  std::vector<std::pair<const std::string*, const Keyword*>> entries;
  entries.reserve(table.Keywords().size());
  for (const auto& [key, keyword] : table.Keywords()) entries.emplace_back(&key, &keyword);
  std::vector<CompiledKeyword> keywords(entries.size());
  std::atomic<std::size_t> truncated{0};
  const unsigned parts = WorkerThreads();
  RunInParallel(parts, [&](unsigned part) {
    std::vector<const RenderedSense*> senses;
    // The bounds leave no gap or overlap: 10 entries in 4 parts give 0-2, 2-5, 5-7 and 7-10, upper
    // bounds excluded. Each worker writes its own elements of keywords, so they need no lock; the
    // shared counter is atomic.
    for (std::size_t i = entries.size() * part / parts; i < entries.size() * (part + 1) / parts; ++i) {
      senses.clear();
      for (std::uint32_t sense : entries[i].second->senses) senses.push_back(&table.Sense(sense));
      FittedText fitted = FitEntryText(senses);
      if (fitted.shortened) ++truncated;
      keywords[i] = {*entries[i].first, entries[i].second->CapitalCount(), std::move(fitted.text)};
    }
  });
  summary.truncated += truncated;
  summary.keywords = keywords.size();
  return keywords;
}

// Removes the temporary directory unless the build got through.
// Removes the working directories of builds into directory that were interrupted: those
// named for the index with the id of a process that no longer runs.
void RemoveInterruptedBuilds(const fs::path& directory, const std::string& prefix) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string id = name.substr(prefix.size());
    // A number of at most nine digits fits both long and pid_t. Other names with this prefix are
    // left alone.
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(id));
    // Signal 0 sends nothing and tests whether the process exists. EPERM means it runs under
    // another user, so ESRCH alone counts as gone.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    fs::remove_all(entry.path(), error);
  }
}

// Owns the working directory of one build. The destructor removes it on success too; by then the
// finished files have been moved out.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(fs::path path) : path_(std::move(path)) {
    std::error_code error;
    fs::remove_all(path_, error);
    if (!fs::create_directory(path_, error)) throw BuildError("cannot create " + path_.string());
  }
  ~TemporaryDirectory() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

bool DataSetPresent(const fs::path& directory, Direction direction) {
  const dataset::DataSetFileNames names = dataset::FileNamesOf(direction);
  std::error_code error;
  // The folded index is not asked for: a directory without it still counts as holding a data set.
  for (std::string_view name : {names.keywordIndex, names.offsetFile, names.entryTextFile}) {
    if (!fs::is_regular_file(dataset::DataSetFile(directory, name), error)) return false;
  }
  return true;
}

std::vector<CompiledKeyword> CompileKeywords(const DictdSource& source, Direction direction, BuildSummary& summary,
                                             ProgressBar& progress) {
  KeywordTable table;
  RenderSenses(ReadKeywords(source, direction, table, summary, progress), table, summary);
  return LayOutTexts(table, summary);
}

BuildSummary BuildDataSet(const BuildOptions& options, ProgressBar& progress) {
  const dataset::DataSetFileNames names = dataset::FileNamesOf(options.direction);
  std::error_code error;
  fs::create_directories(options.outDir, error);
  if (!fs::is_directory(options.outDir, error)) throw BuildError("cannot create " + options.outDir.string());
  if (!options.replace && DataSetPresent(options.outDir, options.direction)) {
    throw BuildError("a " + DirectionName(options.direction) + " data set exists in " + options.outDir.string() +
                     " (--replace overwrites it)");
  }
  const std::string workPrefix = ".dictbuild-" + std::string(dataset::HostFileName(names.keywordIndex)) + "-";
  RemoveInterruptedBuilds(options.outDir, workPrefix);
  // Inside outDir, so that the renames stay within one file system; the process id keeps builds
  // running side by side apart.
  TemporaryDirectory temporary(options.outDir / (workPrefix + std::to_string(::getpid())));
  BuildSummary summary;
  KeywordTable table;
  SourceTexts texts = ReadKeywords(options.source, options.direction, table, summary, progress);
  const fs::path textPath = dataset::DataSetFile(temporary.Path(), names.entryTextFile);
  const fs::path offsetPath = dataset::DataSetFile(temporary.Path(), names.offsetFile);
  const fs::path indexPath = dataset::DataSetFile(temporary.Path(), names.keywordIndex);
  const fs::path foldedPath = dataset::DataSetFile(temporary.Path(), dataset::FoldedIndexNameOf(options.direction));
  // The index needs only the keys: it is written while the texts are rendered, laid out
  // and compressed.
  std::vector<const std::string*> keys;
  keys.reserve(table.Keywords().size());
  for (const auto& entry : table.Keywords()) keys.push_back(&entry.first);
  // An exception that leaves a thread's function ends the program, so it is kept here and rethrown
  // after the join.
  std::exception_ptr indexFailure;
  std::thread indexWriter([&] {
    try {
      WriteKeywordIndex(indexPath.string(), keys);
      WriteFoldedIndex(foldedPath.string(), keys);
    } catch (...) {
      indexFailure = std::current_exception();
    }
  });
  try {
    RenderSenses(std::move(texts), table, summary);
    WriteTexts(LayOutTexts(table, summary), textPath, offsetPath, summary, progress);
  } catch (...) {
    // The thread reads keys and paths that live on this stack, and destroying a joinable
    // std::thread calls std::terminate: it must end before the exception leaves.
    indexWriter.join();
    throw;
  }
  indexWriter.join();
  if (indexFailure) std::rethrow_exception(indexFailure);
  summary.indexBytes = fs::file_size(indexPath, error);
  summary.foldedIndexBytes = fs::file_size(foldedPath, error);

  // The keyword index moves last: in a new directory DataSetPresent stays false until it arrives,
  // so moves cut short do not look like a finished data set.
  for (std::string_view name :
       {names.entryTextFile, names.offsetFile, dataset::FoldedIndexNameOf(options.direction), names.keywordIndex}) {
    fs::rename(dataset::DataSetFile(temporary.Path(), name), dataset::DataSetFile(options.outDir, name), error);
    if (error)
      throw BuildError("cannot move " + std::string(dataset::HostFileName(name)) + " into " + options.outDir.string());
  }
  // The data set is reported built only once the moves are on disk.
  if (platform::files().commit_directory_entry(dataset::DataSetFile(options.outDir, names.keywordIndex).string()) != 0)
    throw BuildError("cannot commit the data set's names in " + options.outDir.string());
  return summary;
}

}  // namespace parlino::dictbuild
