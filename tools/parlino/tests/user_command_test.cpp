// `parlino user`: the user's own entries end to end, as separate processes on one data set.
#include <algorithm>
#include <random>
#include <set>

#include "dictionary_cli.h"

namespace parlino::cli::testing {
namespace {

// Adds to the data set of DictionaryCli the probes these tests share. Show passes --no-count so
// that looking at an entry leaves the offset file as it was, and each call is a new process, so
// what it reports must have reached the files.
class UserCommand : public DictionaryCli {
 protected:
  Outcome Show(const std::string& keyword) { return Run("show --no-count --lang en '" + keyword + "'"); }
  // N is a shipped entry, E a shipped one with the user's text, A a keyword the user added. Row
  // gives "N" and the record number separated by a tab, of which this keeps "N"; for an absent
  // keyword the result is empty.
  std::string State(const std::string& keyword) {
    const std::string row = Row(keyword);
    return row.substr(0, row.find('\t'));
  }
  // Called at the end of a test, after its changes, to show that they left the data set
  // consistent. EXPECT rather than ASSERT, so a failure is recorded without stopping the test.
  void ExpectNoDamage() {
    const Outcome checked = Run("check --direction en-de");
    EXPECT_EQ(0, checked.exitCode) << checked.out << checked.err;
  }
};

TEST_F(UserCommand, ShippedToChangedAndBack) {
  EXPECT_FALSE(fs::exists(DataFile("engdeu.dic")));
  const Outcome saved =
      Run("user save house --text 'mein Haus /h\xCB\x88"
          "a\xCA\x8As/'");
  ASSERT_EQ(0, saved.exitCode) << saved.err;
  EXPECT_TRUE(fs::exists(DataFile("engdeu.dic")));  // created by the first save
  EXPECT_EQ("E", State("house"));
  EXPECT_EQ(
      "User entry [house]:\nmein Haus /h\xCB\x88"
      "a\xCA\x8As/\n",
      Show("house").out);
  EXPECT_EQ("* house", Lines(Run("list house").out).at(0));

  // Clearing a shipped entry drops only the user's text: the state returns to N and the
  // dictionary's own entry shows again.
  ASSERT_EQ(0, Run("user clear house").exitCode);
  EXPECT_EQ("N", State("house"));
  EXPECT_EQ(0u, Show("house").out.find("Dictionary entry [house]:\nhouse /h"));
  ExpectNoDamage();
}

TEST_F(UserCommand, AddedKeywordsWithAndWithoutTextAndOnlyTheyCanBeDeleted) {
  // Standard input is an empty file here, so nobody can answer the question. It is printed to
  // standard error, the command exits with 1 and the keyword is not added.
  const Outcome refused = Run("user add --lang en Zorro");  // no terminal, no --yes
  EXPECT_EQ(1, refused.exitCode);
  EXPECT_NE(std::string::npos, refused.err.find("Do you want to add the keyword <Zorro>?"));
  EXPECT_EQ("", Row("Zorro"));

  ASSERT_EQ(0, Run("user add --yes Zorro").exitCode);
  EXPECT_EQ("A", State("Zorro"));
  EXPECT_EQ("User entry [Zorro]:\n", Show("Zorro").out);
  // The list marks an added keyword with "+", as it marks a changed shipped one with "*", and the
  // lower-case "zorro" still finds it.
  EXPECT_EQ("+ Zorro", Lines(Run("list zorro").out).at(0));
  ASSERT_EQ(0, Run("user add --yes Mcfly --text 'Zeitreisender'").exitCode);
  EXPECT_EQ("User entry [Mcfly]:\nZeitreisender\n", Show("Mcfly").out);
  ASSERT_EQ(0, Run("user clear Mcfly").exitCode);
  EXPECT_EQ("A", State("Mcfly"));  // an added keyword keeps its place with an empty text

  const Outcome twice = Run("user add --yes --lang en Zorro");
  EXPECT_EQ(1, twice.exitCode);
  EXPECT_EQ("The keyword <Zorro> is already in the database!\n", twice.err);

  const Outcome shipped = Run("user delete --yes --lang en house");
  EXPECT_EQ(1, shipped.exitCode);
  EXPECT_EQ("You may only delete entries that were created by the user!\n", shipped.err);
  ASSERT_EQ(0, Run("user delete --yes Zorro").exitCode);
  EXPECT_EQ("", Row("Zorro"));
  // The keyword is already gone, so the second delete reports an absent keyword with 4, not a
  // refusal with 1.
  EXPECT_EQ(4, Run("user delete --yes Zorro").exitCode);
  ExpectNoDamage();
}

TEST_F(UserCommand, TheLongestTextIsKeptWholeAndOneMoreIsRefused) {
  std::string text;
  // At least 31000 bytes are built even before line breaks are counted double, so the copying loop
  // below always reaches its limit before the text runs out.
  for (int line = 0; text.size() < 31000; ++line) text += "Zeile " + std::to_string(line) + " eines langen Eintrags\n";
  // 30999 bytes as stored: line breaks become CR LF in the pane, so count them in.
  std::string stored;
  std::string file;
  // file is what the user passes in, with LF; stored is the same text with CR LF, and the limit of
  // 30999 applies to stored.
  for (const char c : text) {
    if (stored.size() + (c == '\n' ? 2 : 1) > 30999) break;
    stored += c == '\n' ? "\r\n" : std::string(1, c);
    file += c;
  }
  // The loop above can stop one byte short: at 30998 bytes a line break would make 31000, so it is
  // left out and a single x fills the last place.
  while (stored.size() < 30999) {
    stored += 'x';
    file += 'x';
  }
  WriteFile(root_ / "long.txt", file);
  ASSERT_EQ(0, Run("user save house --file '" + (root_ / "long.txt").string() + "'").exitCode);
  // Normal output gives back the LF form that was passed in, while the raw output below shows the
  // CR LF form as stored.
  EXPECT_EQ("User entry [house]:\n" + file + "\n", Show("house").out);
  const Outcome raw = Run("show --raw --no-count --lang en house");
  EXPECT_EQ("User entry [house]:\n" + stored + "\n", raw.out);

  // One more byte makes 31000 as stored, the smallest size that is refused.
  WriteFile(root_ / "longer.txt", file + "y");
  const Outcome refused = Run("user save --lang en house --file '" + (root_ / "longer.txt").string() + "'");
  EXPECT_EQ(1, refused.exitCode);
  EXPECT_EQ("The entry is too long, please condense it!\n", refused.err);
  EXPECT_EQ("User entry [house]:\n" + file + "\n", Show("house").out);  // the old text stays
  ExpectNoDamage();
}

TEST_F(UserCommand, ExportAndImportCarryTheUsersWorkToAnotherDataSet) {
  // Inside the single quotes the shell passes a real line break, a tab and one backslash on to the
  // program, the three characters that the export has to escape.
  ASSERT_EQ(0, Run("user save house --text 'Zeile 1\nZeile\t2 \\ Ende'").exitCode);
  ASSERT_EQ(0, Run("user add --yes Zorro --text 'Fuchs'").exitCode);
  ASSERT_EQ(0, Run("user add --yes Blank").exitCode);
  const Outcome exported = Run("user export");
  ASSERT_EQ(0, exported.exitCode);
  // Escaping keeps each entry on one line with three columns: keyword, state, text. Blank has an
  // empty third column. The order is that of the keywords regardless of case, not the order in
  // which they were saved.
  EXPECT_EQ("Blank\tA\t\nhouse\tE\tZeile 1\\nZeile\\t2 \\\\ Ende\nZorro\tA\tFuchs\n", exported.out);
  WriteFile(root_ / "backup.tsv", exported.out);

  // A fresh data set, then the backup put back.
  const Outcome rebuilt =
      Run("build --replace --from '" + std::string(PARLINO_SOURCE_DIR) +
          "/tools/dictbuild/tests/fixture/fixture' --out '" + DataDir() + "' --direction en-de --no-progress");
  ASSERT_EQ(0, rebuilt.exitCode) << rebuilt.err;
  // The user's texts are in a file of their own, so it is removed as well; the empty export after
  // it shows that the import starts from nothing.
  fs::remove(DataFile("engdeu.dic"));
  EXPECT_EQ("", Run("user export").out);
  const Outcome imported = Run("user import --yes '" + (root_ / "backup.tsv").string() + "'");
  ASSERT_EQ(0, imported.exitCode) << imported.err;
  EXPECT_EQ(exported.out, Run("user export").out);
  EXPECT_EQ("User entry [house]:\nZeile 1\nZeile\t2 \\ Ende\n", Show("house").out);

  // The first line has an unknown state and the second no columns at all, so the import must fail.
  WriteFile(root_ / "bad.tsv", "house\tX\ttext\nno tabs here\n");
  EXPECT_EQ(1, Run("user import --yes '" + (root_ / "bad.tsv").string() + "'").exitCode);
  ExpectNoDamage();
}

// One byte of a stored text changed, for a table of seeds: a text that changed is never
// shown but reported as damage, and the check names each such entry.
TEST_F(UserCommand, AFlippedByteInTheUserFileIsReportedAndNeverShownAsText) {
  const std::pair<std::string, std::string> saved[] = {{"house", "mein Haus, dein Haus"},
                                                       {"key", "Schl\xC3\xBCssel"},
                                                       {"water", std::string(300, 'w') + " Wasser"},
                                                       {"Zorro", "Fuchs"}};
  // Zorro is not in the shipped data, and saving a text for a keyword that does not exist is
  // refused, so it is added first.
  ASSERT_EQ(0, Run("user add --yes Zorro").exitCode);
  for (const auto& [keyword, text] : saved)
    ASSERT_EQ(0, Run("user save " + keyword + " --text '" + text + "'").exitCode);
  const std::string original = ReadFile(DataFile("engdeu.dic"));
  // Each stored text starts with the mark "$+$" NUL; the codec stream behind it is at least
  // 20 bytes long.
  std::vector<std::size_t> streams;
  // The length 4 is given because the mark ends in a NUL, which a plain literal would lose. Adding
  // 4 to the position skips the mark and gives the first byte of the stream.
  for (std::size_t at = original.find(std::string("$+$\0", 4)); at != std::string::npos;
       at = original.find(std::string("$+$\0", 4), at + 1)) {
    streams.push_back(at + 4);
  }
  // One mark for each saved text; a chance match elsewhere in the file would make the loop below
  // damage bytes that belong to no text.
  ASSERT_EQ(std::size(saved), streams.size());
  int damagedTexts = 0;
  for (unsigned seed = 1; seed <= 36; ++seed) {
    std::mt19937 random(seed);
    std::string damaged = original;
    // The offset of 0 to 19 stays within the shortest stream. The XOR value runs from 1 to 255 and
    // is never 0, so the chosen byte always changes. Each pass starts from the original, so damage
    // does not add up.
    damaged[streams[random() % streams.size()] + random() % 20] ^= static_cast<char>(1 + random() % 255);
    WriteFile(DataFile("engdeu.dic"), damaged);
    std::vector<std::string> unreadable;
    for (const auto& [keyword, text] : saved) {
      const Outcome shown = Show(keyword);
      // An entry that still shows its complete text counts as undamaged. For the others not even
      // the first four bytes of the text may be printed, and the command must fail with a message.
      if (shown.out == "User entry [" + keyword + "]:\n" + text + "\n") continue;
      EXPECT_EQ(std::string::npos, shown.out.find(text.substr(0, 4))) << "seed " << seed << ": " << shown.out;
      EXPECT_NE(0, shown.exitCode) << "seed " << seed;
      EXPECT_FALSE(shown.err.empty()) << "seed " << seed;
      unreadable.push_back(keyword);
    }
    damagedTexts += static_cast<int>(unreadable.size());
    const Outcome checked = Run("check --direction en-de");
    for (const std::string& keyword : unreadable) {
      const std::string key = keyword == "Zorro" ? "zorro" : keyword;  // the key form the check names
      EXPECT_NE(std::string::npos, checked.out.find("('" + key + "')")) << "seed " << seed << ": " << keyword << "\n"
                                                                        << checked.out;
    }
    if (!unreadable.empty()) {
      EXPECT_EQ(1, checked.exitCode) << "seed " << seed;
    }
  }
  // Without this total the loop could pass without testing anything, since an entry that still
  // reads correctly skips the checks.
  EXPECT_GE(damagedTexts, 36);  // each seed damaged a text
  WriteFile(DataFile("engdeu.dic"), original);
  ExpectNoDamage();
}

TEST_F(UserCommand, ExportFailsWithoutAFileWhenATextOrAnEntryCannotBeRead) {
  ASSERT_EQ(0, Run("user save house --text 'mein Haus'").exitCode);
  ASSERT_EQ(0, Run("user add --yes Zorro --text 'Fuchs'").exitCode);
  const std::string out = (root_ / "backup.tsv").string();
  const Outcome whole = Run("user export --out '" + out + "'");
  ASSERT_EQ(0, whole.exitCode) << whole.err;
  EXPECT_EQ('\n', ReadFile(out).back());
  // The good export is removed so that the checks below can only find a file left by a failed run.
  fs::remove(out);

  const std::string userFile = ReadFile(DataFile("engdeu.dic"));
  WriteFile(DataFile("engdeu.dic"), std::string(userFile.size(), '\xFF'));  // unreadable
  const Outcome unreadable = Run("user export --lang en --out '" + out + "'");
  EXPECT_EQ(1, unreadable.exitCode);
  EXPECT_FALSE(fs::exists(out));
  // Looks for any name containing "backup", so a partly written file under a similar name would be
  // noticed too.
  EXPECT_TRUE(std::none_of(fs::directory_iterator(root_), fs::directory_iterator(), [](const fs::directory_entry& e) {
    return e.path().string().find("backup") != std::string::npos;
  }));
  // Both unreadable entries are listed, so the export does not stop at the first one.
  EXPECT_NE(std::string::npos, unreadable.err.find("  house\n")) << unreadable.err;
  EXPECT_NE(std::string::npos, unreadable.err.find("  Zorro\n")) << unreadable.err;
  EXPECT_EQ(1, Run("user export").exitCode);  // nor on standard output
  EXPECT_EQ("", Run("user export").out);
  WriteFile(DataFile("engdeu.dic"), userFile);

  // An offset file cut short hides the state of the keywords past its end: Zorro was added last.
  const std::string offsets = ReadFile(DataFile("atxoffe.dat"));
  // 28 bytes are one offset record, so exactly the last one, Zorro's, is lost. The message names
  // the keyword in its lower-case key form.
  WriteFile(DataFile("atxoffe.dat"), offsets.substr(0, offsets.size() - 28));
  const Outcome cut = Run("user export --lang en --out '" + out + "'");
  EXPECT_EQ(1, cut.exitCode);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_NE(std::string::npos, cut.err.find("  zorro\n")) << cut.err;
  WriteFile(DataFile("atxoffe.dat"), offsets);
}

TEST_F(UserCommand, ImportChecksTheWholeFileFirstAndAppliesAllOrNothing) {
  WriteFile(root_ / "bad.tsv",
            "\xEF\xBB\xBFhouse\tE\tmein Haus\nNeu\tA\tneu\nno tabs\nkey\tX\tt\nnone such\tE\tt\nq\tA\tbad \\q\n");
  const Outcome bad = Run("user import --yes '" + (root_ / "bad.tsv").string() + "'");
  EXPECT_EQ(1, bad.exitCode);
  for (const char* line : {"bad.tsv:3:", "bad.tsv:4:", "bad.tsv:5:", "bad.tsv:6:"}) {
    EXPECT_NE(std::string::npos, bad.err.find(line)) << line << "\n" << bad.err;
  }
  EXPECT_EQ(std::string::npos, bad.err.find("bad.tsv:1:")) << "a BOM is fine";
  EXPECT_EQ("", Run("user export").out);  // nothing applied
  EXPECT_EQ("", Row("Neu"));

  // The first line ends in CR LF, and the export below shows that the CR does not become part of
  // the text.
  WriteFile(root_ / "good.tsv", "\xEF\xBB\xBFhouse\tE\tmein Haus\r\nNeu\tA\tneu\nLeer\tA\t\n");
  const Outcome good = Run("user import --yes '" + (root_ / "good.tsv").string() + "'");
  EXPECT_EQ(0, good.exitCode) << good.err;
  // Neu's text is counted with its keyword, so the only text counted as saved is the one for
  // house.
  EXPECT_NE(std::string::npos, good.out.find("imported 3 lines: 2 keywords added, 1 texts saved, 0 failed"))
      << good.out;
  EXPECT_EQ("house\tE\tmein Haus\nLeer\tA\t\nNeu\tA\tneu\n", Run("user export").out);
  ExpectNoDamage();
}

TEST_F(UserCommand, InputsAreBoundedAndDirectoriesAndDevicesRefusedByName) {
  // 93001 bytes. A file this long is refused with 2 while it is read, whereas a text only just
  // over the limit gets 1 and a different message.
  WriteFile(root_ / "long.txt", std::string(3 * 31000 + 1, 'a'));
  struct Case {
    std::string args;
    int exitCode;
    const char* message;
  } cases[] = {
      {"user save house --file /tmp", 2, "/tmp is a directory"},
      {"user save house --file /dev/zero", 2, "/dev/zero is a device"},
      {"user import /dev/zero", 1, "/dev/zero is a device"},
      {"user import /tmp", 1, "/tmp is a directory"},
      {"user save house --file '" + (root_ / "long.txt").string() + "'", 2, "longer than an entry can hold"},
      {"user add --yes 'zzqq9.'", 1, "the keyword field makes it \"zzqq9\""},
      {"user add --yes '" + std::string(50, 'z') + "'", 1, "at most 49 characters"},
      {"user save housex --text t", 4, "Key nicht gefunden! (housex)"},
      {"user save \"$(printf '\\033[31mred')\" --text t", 4, "(\\x1B[31mred)"},  // ESC shown escaped
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.args + " --lang en");
    EXPECT_EQ(c.exitCode, outcome.exitCode) << c.args << "\n" << outcome.err;
    EXPECT_NE(std::string::npos, outcome.err.find(c.message)) << c.args << "\n" << outcome.err;
  }
  // The same keyword without the full stop is accepted, so it was the full stop and not the digit
  // that got "zzqq9." refused above.
  EXPECT_EQ(0, Run("user add --yes zzqq9").exitCode);  // digits are letters of a keyword
  EXPECT_EQ("A", State("zzqq9"));
}

TEST_F(UserCommand, UsageErrors) {
  for (const char* args : {"user", "user frobnicate x", "user save house", "user save", "user export extra",
                           "user save house --text a --file b"}) {
    EXPECT_EQ(2, Run(args).exitCode) << args;
  }
  EXPECT_EQ(0, Run("user --help").exitCode);
}

TEST_F(UserCommand, TwoProcessesAtOnceLoseNothing) {
  // One program adds keywords and saves texts, a second adds its own, a third lists and
  // shows meanwhile.
  std::string first, second, reader;
  std::vector<std::string> added;
  for (char a = 'a'; a <= 'l'; ++a) {
    // Twelve letters give 24 keywords, zqa to zql from the first program and yqa to yql from the
    // second.
    const std::string one = std::string("zq") + a, two = std::string("yq") + a;
    added.push_back(one);
    added.push_back(two);
    // CommandLine is used instead of Run, because Run sends its streams through fixed file names
    // in root_ and parallel commands would overwrite each other's.
    first += CommandLine("user add --yes " + one + " --text 'text of " + one + "'") + " >/dev/null 2>&1; ";
    second += CommandLine("user add --yes " + two) + " >/dev/null 2>&1; ";
    second += CommandLine("user save house --text 'house " + std::string(1, a) + "'") + " >/dev/null 2>&1; ";
    reader +=
        CommandLine("list zq") + " >/dev/null 2>&1; " + CommandLine("show --no-count house") + " >/dev/null 2>&1; ";
  }
  const std::string all = "(" + first + ") & (" + second + ") & (" + reader + ") & wait";
  // `wait` without operands returns 0 whatever the background commands returned, so this shows
  // only that the shell ran. Whether the commands succeeded is seen from the data set below.
  ASSERT_EQ(0, std::system(all.c_str()));

  std::set<int> records;
  for (const std::string& keyword : added) {
    const std::string row = Row(keyword);
    ASSERT_EQ("A", row.substr(0, 1)) << keyword;
    // Row gives "A", a tab and the record number, so the number starts at index 2. The set drops
    // duplicates and would be smaller than added if two keywords shared a record.
    records.insert(std::stoi(row.substr(2)));
  }
  EXPECT_EQ(added.size(), records.size());  // every keyword its own OffsetRecord
  for (char a = 'a'; a <= 'l'; ++a) {
    EXPECT_EQ("User entry [zq" + std::string(1, a) + "]:\ntext of zq" + std::string(1, a) + "\n",
              Show("zq" + std::string(1, a)).out);
  }
  // The second program saves its texts for house one after another, so the one for the letter l
  // must be the last to remain.
  EXPECT_EQ("User entry [house]:\nhouse l\n", Show("house").out);
  ExpectNoDamage();
}

}  // namespace
}  // namespace parlino::cli::testing
