/*
 * Checks which button a style makes the default, and where a box goes once it is shown.
 * show_message_box hands it to the installed backend, either one that records boxes and answers
 * from a script or the default one that writes to standard error. The installed backend is shared
 * by the whole process, so a test that changes it has to put the default back.
 */
#include "platform/kernel/message_box.h"

#include <gtest/gtest.h>

#include "platform/kernel/testing/recording_message_box.h"

namespace platform {
namespace {

TEST(MessageBox, DefaultButtonFollowsStyle) {
  const struct {
    std::uint32_t style;
    ButtonId expected;
  } cases[] = {
      {kMbOk, kIdOk},
      {kMbOk | kMbDefaultButton2, kIdOk},  // no second button: the first
      {kMbOkCancel | kMbDefaultButton2, kIdCancel},
      {kMbYesNo | kMbIconQuestion, kIdYes},
      {kMbYesNo | kMbDefaultButton2, kIdNo},
      {kMbYesNoCancel | kMbDefaultButton3, kIdCancel},
      {kMbAbortRetryIgnore | kMbDefaultButton2, kIdRetry},
      {kMbRetryCancel | kMbIconStop | kMbSystemModal, kIdRetry},
      {0x000E, kIdOk},  // unknown button set
  };
  for (const auto& c : cases) EXPECT_EQ(message_box_default_button(c.style), c.expected) << c.style;
}

TEST(MessageBox, RecordingBackendKeepsBoxesAndAnswersFromItsScript) {
  RecordingMessageBox boxes;
  // Two replies serve three boxes, so the last one has to fall back on its style's default button.
  boxes.replies = {kIdNo, kIdFailed};
  int owner = 0;
  {
    ScopedMessageBoxBackend use(boxes);
    EXPECT_EQ(show_message_box(&owner, "Error #12\n text ", "Molba Error", kMbYesNo), kIdNo);
    EXPECT_EQ(show_message_box(nullptr, "second", "", kMbOk), kIdFailed);
    EXPECT_EQ(show_message_box(nullptr, "\nUnexpected", std::nullopt, kMbYesNo | kMbDefaultButton2),
              kIdNo);  // script used up: the default button
  }
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0].owner, &owner);
  EXPECT_EQ(boxes.shown[0].text, "Error #12\n text ");
  EXPECT_EQ(boxes.shown[0].caption, "Molba Error");
  EXPECT_EQ(boxes.shown[0].style, kMbYesNo);
  EXPECT_EQ(boxes.shown[1].caption, "");
  // A missing caption differs from an empty one: the second box keeps "", while the third gets the
  // default caption.
  EXPECT_EQ(boxes.shown[2].caption, kDefaultMessageBoxCaption);
  // The scope put the default backend back.
  RecordingMessageBox other;
  EXPECT_EQ(install_message_box_backend(&other), &standard_error_message_box());
  EXPECT_EQ(install_message_box_backend(nullptr), &other);
}

TEST(MessageBox, DefaultBackendWritesCaptionAndTextToStandardError) {
  ::testing::internal::CaptureStderr();
  // The cp1252 byte 0xF6 must come out as the UTF-8 pair C3 B6.
  const int answer = show_message_box(nullptr, "Sch\xF6n", "Morvenhal Hinweis", kMbOkCancel);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[Morvenhal Hinweis]\nSch\xC3\xB6n\n");
  EXPECT_EQ(answer, kIdOk);
}

}  // namespace
}  // namespace platform
