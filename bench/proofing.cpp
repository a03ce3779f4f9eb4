// The proofing searches behind host commands 32912 and 32913, per language: one spelling
// suggestion call against the hunspell command line answering the same word in pipe mode
// (`hunspell -a`, started once), one wildcard call against a regex scan of the same word forms
// (what grep does), one anagram call against a scan comparing sorted letters. Prints the median
// time of each call, the peer's, and the ratio peer / ours (above 1: we are faster); and the
// one-time cost of opening a language (dictionaries and the word-form index).
//
// usage: bench_proofing [--rounds R]
#include <regex.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/cp1252.h"
#include "wordhost/proofing_tools.h"

namespace {

using Clock = std::chrono::steady_clock;

double median_microseconds(int rounds, const std::function<void()>& call) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    call();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// `hunspell -a` in a child process: one word in, its answer lines up to the blank line out.
class HunspellPipe {
 public:
  explicit HunspellPipe(const std::string& dictionary) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) std::abort();
    child_ = fork();
    if (child_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      execlp("hunspell", "hunspell", "-a", "-i", "utf-8", "-d", dictionary.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in_ = fdopen(to_child[1], "w");
    out_ = fdopen(from_child[0], "r");
    char banner[512];
    ok_ = std::fgets(banner, sizeof banner, out_) != nullptr;
  }
  ~HunspellPipe() {
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    waitpid(child_, nullptr, 0);
  }
  bool ok() const { return ok_; }
  std::string ask(const std::string& utf8_word) {
    std::fprintf(in_, "%s\n", utf8_word.c_str());
    std::fflush(in_);
    std::string answer;
    char line[8192];
    while (std::fgets(line, sizeof line, out_) != nullptr && line[0] != '\n') answer += line;
    return answer;
  }

 private:
  pid_t child_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  bool ok_ = false;
};

std::vector<std::string> read_forms(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> forms;
  for (std::string line; std::getline(file, line);) {
    if (auto form = platform::utf8_to_cp1252(line)) forms.push_back(*form);
  }
  return forms;
}

void report(const char* what, double ours, double peer, const char* peer_name) {
  std::printf("  %-28s ours %9.1f us   %-22s %10.1f us   ratio %7.1f\n", what, ours, peer_name, peer, peer / ours);
}

struct Pattern {
  const char* wildcard;
  const char* regex;
};

struct Language {
  const char* dictionary;
  const char* misspelled;
  // A pattern with a leading literal (the index narrows it) and one starting with '*' (a scan).
  Pattern patterns[2];
  const char* anagram;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 51;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[++i]));
  }
  wordhost::ProofingPaths paths;
  paths.forms_directory = WORDHOST_FORMS_DIR;
  const Language languages[] = {{"de_DE", "Hauss", {{"hau*", "^hau.*$"}, {"*h?us", "^.*h.us$"}}, "Lager"},
                                {"en_US", "recieve", {{"lis?en", "^lis.en$"}, {"*ous?", "^.*ous.$"}}, "listen"}};
  for (const Language& language : languages) {
    std::printf("%s\n", language.dictionary);
    wordhost::ProofingTools proofing(paths);
    auto open_start = Clock::now();
    const wordhost::LanguageTools* tools = proofing.tools(language.dictionary);
    double open_ms = std::chrono::duration<double, std::milli>(Clock::now() - open_start).count();
    if (tools == nullptr) {
      std::printf("  dictionaries missing\n");
      continue;
    }
    std::printf("  opening the language once: %.0f ms (%zu word forms indexed)\n", open_ms, tools->forms().size());
    std::vector<std::string> forms = read_forms(std::string(WORDHOST_FORMS_DIR) + "/" + language.dictionary + ".forms");

    double ours = median_microseconds(rounds, [&] { tools->suggestions(language.misspelled); });
    HunspellPipe cli("/usr/share/hunspell/" + std::string(language.dictionary));
    if (cli.ok()) {
      std::string utf8 = platform::cp1252_to_utf8(language.misspelled);
      double peer = median_microseconds(rounds, [&] { cli.ask(utf8); });
      report("suggestions", ours, peer, "hunspell -a");
    } else {
      std::printf("  suggestions: ours %.1f us (hunspell command line missing)\n", ours);
    }

    for (const Pattern& pattern : language.patterns) {
      ours = median_microseconds(rounds, [&] { tools->forms().wildcard(pattern.wildcard, 100); });
      regex_t regex;
      regcomp(&regex, pattern.regex, REG_EXTENDED | REG_ICASE | REG_NOSUB);
      std::size_t matches = 0;
      double peer = median_microseconds(rounds, [&] {
        for (const std::string& form : forms) matches += regexec(&regex, form.c_str(), 0, nullptr, 0) == 0;
      });
      regfree(&regex);
      report(("wildcard " + std::string(pattern.wildcard)).c_str(), ours, peer, "regex scan");
    }

    ours = median_microseconds(rounds, [&] { tools->forms().anagrams(language.anagram, 100); });
    std::string key = wordhost::fold_case(language.anagram);
    std::sort(key.begin(), key.end());
    double peer = median_microseconds(rounds, [&] {
      std::vector<std::string> found;
      for (const std::string& form : forms) {
        if (form.size() != key.size()) continue;
        std::string letters = wordhost::fold_case(form);
        std::sort(letters.begin(), letters.end());
        if (letters == key) found.push_back(form);
      }
    });
    report(("anagrams " + std::string(language.anagram)).c_str(), ours, peer, "sorted-letters scan");
    ours = median_microseconds(rounds, [&] { tools->synonyms(language.anagram); });
    std::printf("  %-28s ours %9.1f us\n", "thesaurus", ours);
  }
  return 0;
}
