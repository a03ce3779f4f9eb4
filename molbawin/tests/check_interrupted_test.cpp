// What a writer killed in the middle of an operation leaves in a variable-length file, made
// by hand in the bytes on disk: LOCCHKFIL names each such leftover and returns 0, and damage
// that merely resembles one, or lies beyond one, is still damage.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "check_interrupted.h"
#include "molbawin.h"
#include "support/varrec_support.h"

namespace {

using varrec_test::get32;
using varrec_test::Instance;
using varrec_test::read_file;
using varrec_test::TempDir;
using Image = std::vector<std::uint8_t>;

constexpr std::int16_t kData = 2;
// Numrec is the position of the last byte in use, not a size, so the first byte past the file's
// contents is numrec + 1.
constexpr std::size_t kNumrecAt = 8;
// Keycount holds the number of listed free blocks. The test returns one record, so it stands at 1
// until a case alters it.
constexpr std::size_t kKeycountAt = 24;

void put16(Image& image, std::size_t at, std::uint16_t value) {
  image[at] = static_cast<std::uint8_t>(value);
  image[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes the least significant byte first whatever the host's byte order. The image must already
// reach at + 4, since nothing here grows it.
void put32(Image& image, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Appends bytes after numrec and moves numrec over them, as room taken at the end does.
void take_room(Image& image, const Image& bytes) {
  // With numrec 999, 40 new bytes occupy 1000 to 1039 and numrec becomes 1039.
  const std::uint32_t end = get32(image, kNumrecAt) + 1;
  // The file on disk may already reach beyond numrec, so the image grows only when too short and
  // never shrinks.
  if (image.size() < end + bytes.size()) image.resize(end + bytes.size(), 0xFF);
  std::copy(bytes.begin(), bytes.end(), image.begin() + end);
  put32(image, kNumrecAt, end + static_cast<std::uint32_t>(bytes.size()) - 1);
}

Image unwritten(std::size_t length) { return Image(length, 0xFF); }

// Builds a block with its 10-byte header: mark at 0, total size at 2, used size at 6. The total
// includes the header and must be at least 10, or the writes run past the vector. The filler 'b'
// keeps the rest distinct from unwritten 0xFF bytes.
Image block(std::uint16_t mark, std::uint32_t total, std::uint32_t used) {
  Image bytes(total, 'b');
  put16(bytes, 0, mark);
  put32(bytes, 2, total);
  put32(bytes, 6, used);
  return bytes;
}

Image joined(Image first, const Image& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct Leftover {
  const char* what;
  std::function<void(Image&, std::uint32_t active)> make;
  // What LOCCHKFIL must return: 0 for a mere leftover, 123 for damage.
  std::int16_t check_error;
  // A line of the report; %A stands for the active record, %E for the end of the file
  // before room was taken, %F for 40 bytes beyond it, %N for numrec after.
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the description for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const Leftover& leftover, std::ostream* out) { *out << leftover.what; }

class InterruptedLeftoverTest : public ::testing::TestWithParam<Leftover> {
 protected:
  void SetUp() override {
    ASSERT_EQ(instance_.init_result(), 0);
    ASSERT_EQ(LOCCREDAT(kData, path_.c_str(), 30, 1024, 6), 0);
  }
  void TearDown() override { LOCCLSFIL(kData, 0); }

  std::uint32_t add_record(std::uint32_t length) {
    const std::uint32_t at = LOCNEWVREC(kData, length);
    const std::string content(length, 'r');
    // EXPECT, because ASSERT can only be used in a function returning void.
    EXPECT_EQ(LOCWRTVREC(kData, at, content.data(), length), 0);
    return at;
  }

  TempDir dir_;
  Instance instance_{"LEFTOVER", 12, 5, 12};
  // Members are initialised in declaration order, so dir_ must stay above path_.
  std::string path_ = dir_.file("user.dic");
};

// Replaces every occurrence of each placeholder. The inserted numbers contain no percent sign, so
// the inner loop ends. With end 500, %E becomes 500 and %F becomes 540.
std::string with_positions(std::string text, std::uint32_t active, std::uint32_t end, std::uint32_t numrec) {
  for (const auto& [name, value] :
       {std::pair{"%A", active}, std::pair{"%E", end}, std::pair{"%F", end + 40}, std::pair{"%N", numrec}}) {
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, 2, std::to_string(value));
  }
  return text;
}

TEST_P(InterruptedLeftoverTest, IsNamedAndOnlyDamageFails) {
  const Leftover& leftover = GetParam();
  const std::uint32_t active = add_record(40);
  const std::uint32_t returned = add_record(40);
  add_record(40);
  ASSERT_EQ(LOCRETVREC(kData, returned), 0);  // one listed free block
  // Closed before the image is read, so that the bytes on disk are complete and no open file works
  // on them while they are edited.
  ASSERT_EQ(LOCCLSFIL(kData, 0), 0);
  Image image = read_file(path_);
  // Taken before the case runs, because take_room moves numrec. %N is read from the image
  // afterwards.
  const std::uint32_t end = get32(image, kNumrecAt) + 1;
  leftover.make(image, active);
  varrec_test::write_file(path_, image);

  // A fresh instance: the writer's own record locks would excuse its blocks.
  const Instance checker{"CHECKER", 12, 5, 12};
  ASSERT_EQ(LOCOPNFIL(kData, path_.c_str(), 4), 0);
  std::array<char, 2048> report{};
  EXPECT_EQ(LOCCHKFIL(kData, report.data(), report.size()), leftover.check_error) << report.data();
  const std::string line = with_positions(leftover.expected, active, end, get32(image, kNumrecAt));
  // The appended newline anchors the match at the end of the line, so an expected number cannot
  // match just the first digits of a longer one.
  EXPECT_NE(std::string(report.data()).find(line + "\n"), std::string::npos) << line << "\n" << report.data();
  LOCCLSFIL(kData, 0);
}

// Must equal the 40 that with_positions adds for %F, where the block after the unwritten room
// begins.
const std::uint32_t kTail = 40;

INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptedLeftoverTest,
    ::testing::Values(
        Leftover{"room at the end never written", [](Image& f, std::uint32_t) { take_room(f, unwritten(kTail)); }, 0,
                 "interrupted record allocation: 40 bytes at %E never written"},
        Leftover{"unwritten room before another writer's record",
                 [](Image& f, std::uint32_t) { take_room(f, joined(unwritten(kTail), block(0xFAFA, 40, 30))); }, 0,
                 "interrupted record allocation: 40 bytes at %E never written"},
        Leftover{"bad block after unwritten room",
                 [](Image& f, std::uint32_t) { take_room(f, joined(unwritten(kTail), block(0x1234, 40, 30))); }, 123,
                 "block at %F: bad mark 0x1234"},
        Leftover{"unwritten room too short for a block header",
                 [](Image& f, std::uint32_t) { take_room(f, unwritten(6)); }, 123,
                 "block at %E: header runs past numrec %N"},
        Leftover{"a record marked free but never listed",
                 [](Image& f, std::uint32_t active) {
                   // Only the mark and the used size change. The total stays 50, the 40 bytes of
                   // the record plus its 10-byte header, which is the size the report names.
                   put16(f, active, 0xFDFD);
                   put32(f, active + 6, 0);
                 },
                 0, "interrupted record allocation or return: free block at %A (50 bytes) not listed"},
        Leftover{"keycount not yet stepped after a listing", [](Image& f, std::uint32_t) { put32(f, kKeycountAt, 0); },
                 0, "interrupted insertion: keycount 0 one below the 1 keys found"},
        Leftover{"keycount not yet stepped after a claim", [](Image& f, std::uint32_t) { put32(f, kKeycountAt, 2); }, 0,
                 "interrupted deletion: keycount 2 one above the 1 keys found"}));

TEST(InterruptedKeyCountTest, OnlyADifferenceOfOneIsALeftover) {
  struct Case {
    std::uint32_t keycount;
    // Wider than keycount, so a count of 2^32 must not be cut to 0: keycount 4294967295 would then
    // pass for one below it.
    std::uint64_t found;
    const char* line;
  };
  for (const Case& c :
       {Case{5, 6, "interrupted insertion: keycount 5 one below the 6 keys found\n"},
        Case{6, 5, "interrupted deletion: keycount 6 one above the 5 keys found\n"},
        // A count stepped down past 0 after an insertion that never stepped it up.
        Case{UINT32_MAX, 0, "interrupted insertion: keycount 4294967295 one below the 0 keys found\n"},
        Case{0, 1, "interrupted insertion: keycount 0 one below the 1 keys found\n"}, Case{5, 5, ""}, Case{5, 7, ""},
        Case{7, 5, ""}, Case{0, std::uint64_t{1} << 32, ""}, Case{UINT32_MAX, std::uint64_t{UINT32_MAX} + 1, ""}}) {
    EXPECT_EQ(molbawin::interrupted_key_count(c.keycount, c.found), c.line) << c.keycount << " " << c.found;
    // The predicate must agree with the text: an empty line means the counts are equal or differ
    // by more than one.
    EXPECT_EQ(molbawin::is_interrupted_key_count(c.keycount, c.found), *c.line != '\0');
  }
}

}  // namespace
