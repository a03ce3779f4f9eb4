// Error numbers and their display: the message table, VIEWMOLBAERROR's box, and internal
// errors that end only the current call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "errors.h"
#include "messages.h"
#include "molbawin.h"
#include "support/file_layer_support.h"

namespace file_layer_test {
namespace {

// Checks the path of an error number from the call that fails to the user. The tests either make
// real calls or set the instance's error fields by hand, then read the outcome through ERRMOLBA,
// SIOMOLBA and the boxes that the fixture collects in boxes_.shown. Because boxes pile up there, a
// test that counts them clears the list first or starts from an empty one. The last two tests
// cover errors that abandon a call midway, where the guard functions turn the abandoned call into
// an ordinary return value.
TEST(MessageTableTest, TextsAreKeptExactly) {
  struct Case {
    int number;
    const char* text;
  };
  for (const Case& c :
       {Case{2, " key value already exists "}, Case{12, " could not open file: not there or locked "},
        Case{35, " seek error:  check sysiocod value  "}, Case{36, " read error:  check sysiocod error  "},
        Case{39, " no more records availble "}, Case{46, " file number already in use. "},
        Case{47, " Molba has not been initialized     "}, Case{197, " could net get memory for ifil block"},
        Case{160,
             " multi-user interefernce: index information updated by the time user got to actual "
             "data record. "},
        Case{408, " resource not found        "}, Case{469, " negative I/O request "}}) {
    ASSERT_NE(molbawin::message_text(c.number), nullptr) << c.number;
    EXPECT_STREQ(molbawin::message_text(c.number), c.text);
  }
  // Numbers without a text must give null, not an empty string; 517, for example, is then
  // displayed as a bare "Error #517" line.
  for (int number : {0, 1, 5, 8, 9, 156, 200, 222, 516, 517, 518, 519, 550, 7300, -12}) {
    EXPECT_EQ(molbawin::message_text(number), nullptr) << number;
  }
  // The leading blank is part of the display format, so an entry below 600 that lacks it fails
  // here.
  for (int number = 0; number < 600; ++number) {
    if (const char* text = molbawin::message_text(number)) {
      EXPECT_EQ(text[0], ' ') << number;
    }
  }
}

struct ViewCase {
  const char* what;
  std::int16_t error_code, isam_error, isam_error_file, sysiocod;
  const char* text;
  const char* caption;
};

using ErrorsTest = FileLayerTest;

TEST_F(ErrorsTest, ViewShowsTheLastErrorWithItsText) {
  // The rows fix the order of choice: a nonzero error_code wins, then isam_error, then sysiocod
  // under its own caption. The file is named when the number shown equals isam_error, so 26 over 2
  // names no file while 2 over 2 gives "in file #4".
  const ViewCase cases[] = {
      {"name not registered", 517, 0, 0, 0, "Error #517\n", "Molba Error"},
      {"open failed", 12, 0, 0, 2, "Error #12\n could not open file: not there or locked ", "Molba Error"},
      {"platform number left over", 0, 0, 0, 5, "Error #5\n", "Molba System Error"},
      {"record-level error", 0, 400, 3, 0, "Error #400 in file #3\n resource already enabled", "Molba Error"},
      {"error code before the record level", 26, 2, 1, 33, "Error #26\n file number not active ", "Molba Error"},
      {"error code equal to the record level's", 2, 2, 4, 0, "Error #2 in file #4\n key value already exists ",
       "Molba Error"},
  };
  int owner = 0;
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.what);
    instance().error_code = c.error_code;
    instance().isam_error = c.isam_error;
    instance().isam_error_file = c.isam_error_file;
    instance().sysiocod = c.sysiocod;
    boxes_.shown.clear();
    EXPECT_EQ(VIEWMOLBAERROR(&owner), 1);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, c.text);
    EXPECT_EQ(boxes_.shown[0].caption, c.caption);
    // The address of a local int stands in for a window handle; it is only compared.
    EXPECT_EQ(boxes_.shown[0].owner, &owner);
    EXPECT_EQ(boxes_.shown[0].style, platform::kMbOk);
  }
  // isam_error_file still holds 4 from the last row, and that alone must not bring up a box.
  instance().error_code = instance().isam_error = instance().sysiocod = 0;
  boxes_.shown.clear();
  EXPECT_EQ(VIEWMOLBAERROR(&owner), 0);
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(ErrorsTest, EveryOperationLeavesItsResultBehind) {
  EXPECT_EQ(LOCOPNFIL(1, path("missing.dat").c_str(), 0), 12);
  EXPECT_EQ(ERRMOLBA(), 12);
  EXPECT_EQ(SIOMOLBA(), 2);  // file not found
  // A success overwrites both numbers, so the 12 and 2 of the failed open do not linger.
  ASSERT_EQ(LOCCREDAT(1, path("there.dat").c_str(), 30, 0, 0), 0);
  EXPECT_EQ(ERRMOLBA(), 0);
  EXPECT_EQ(SIOMOLBA(), 0);
  ASSERT_EQ(LOCCLSFIL(1, 0), 0);
  EXPECT_EQ(LOCCLSFIL(1, 0), 26);
  EXPECT_EQ(ERRMOLBA(), 26);
}

TEST_F(ErrorsTest, InternalErrorEndsOnlyTheCurrentCall) {
  ASSERT_EQ(LOCCREIDX(1, path("host.idx").c_str(), 10, 0, 1, 1, 0, 0x0800), 0);
  // The index on number 1 also reserves number 2, which is why the data file goes to 3.
  ASSERT_EQ(LOCCREDAT(3, path("other.dat").c_str(), 30, 0, 0x0800), 0);
  // Slot 2 is only reserved for the member: using it is an inconsistency of the caller.
  EXPECT_EQ(LOCLOKREC(2, 2, 100), 222);
  EXPECT_EQ(ERRMOLBA(), 222);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "\nUnexpected internal Molba(R) error #222");
  EXPECT_EQ(boxes_.shown[0].caption, "Error");
  EXPECT_EQ(boxes_.shown[0].owner, nullptr);
  EXPECT_EQ(LOCENARES(2), 222);
  // Everything else goes on working.
  EXPECT_EQ(LOCLOKREC(3, 2, 140), 0);
  EXPECT_EQ(LOCCLSFIL(3, 0), 0);
  EXPECT_EQ(LOCCLSFIL(1, 0), 0);
  EXPECT_EQ(VIEWMOLBAERROR(nullptr), 0);  // the last call succeeded
}

// abandoned_insertion does not come back to its caller, so the lambda's return of MOLBA_OK is not
// reached. guard_code yields the error already recorded, 50. With none recorded, guard_value
// yields its fallback 7 and MOLBA_ERR_REPEATS_EXHAUSTED is recorded, although the trace, made
// earlier, still says ErrorCode=0.
TEST_F(ErrorsTest, AbandonedInsertionShowsItsTraceAndEndsTheCall) {
  instance().error_code = 50;
  EXPECT_EQ(molbawin::guard_code([] {
              molbawin::abandoned_insertion(3, 0x600);
              return MOLBA_OK;
            }),
            50);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "\nmbcatend: M0 L57 F3 P600x  ErrorCode=50");
  instance().error_code = 0;
  EXPECT_EQ(
      molbawin::guard_value<std::uint32_t>(7, []() -> std::uint32_t { molbawin::abandoned_insertion(0, 0xABCDEF01); }),
      7u);
  EXPECT_EQ(ERRMOLBA(), MOLBA_ERR_REPEATS_EXHAUSTED);
  EXPECT_EQ(boxes_.shown[1].text, "\nmbcatend: M0 L57 F0 Pabcdef01x  ErrorCode=0");
  // trace_error hands back the number it is given, so it can stand in a return statement.
  EXPECT_EQ(molbawin::trace_error("anything", 519), 519);
}

}  // namespace
}  // namespace file_layer_test
