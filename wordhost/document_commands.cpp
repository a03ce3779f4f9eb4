// Host commands on the active document: reading words at the insertion point, moving it,
// inserting text, opening documents, and the steps that show a file in a new window.
#include "platform/kernel/file_services.h"
#include "wordhost/document_backend.h"
#include "wordhost/host_call.h"
#include "wordhost/host_command_ids.h"
#include "wordhost/host_commands.h"
#include "wordhost/host_shell.h"
#include "wordhost/text_file.h"

namespace wordhost {
namespace {

// As a 16-bit value -1 is 0xFFFF, all bits set; false is answered as 0.
constexpr std::int16_t kTrue = -1;
// 32950's option 12: whether punctuation counts as a word in word moves. Here it never does.
constexpr std::int16_t kMoveOptionPunctuation = 12;
// 127's field 203 gives the size in half points.
constexpr double kHalfPoint = 0.5;

// Expects one of the four move commands; anything but the first three counts as kMoveDown, so the
// caller tests the id first.
DocumentMove move_of(std::uint16_t command) {
  switch (command) {
    case kMoveLeft:
      return DocumentMove::word_left;
    case kMoveRight:
      return DocumentMove::word_right;
    case kMoveUp:
      return DocumentMove::line_up;
    default:
      return DocumentMove::line_down;
  }
}

QString host_path(const std::string& dos_path) { return QString::fromStdString(platform::resolve_path(dos_path)); }

}  // namespace

// Branches that need a document check the operand count first, so a wrong count is reported even
// when no document is open.
std::int16_t HostCommands::document_command(HostCall& call) {
  const std::uint16_t command = call.command();
  call.expect_dialog_options(command == kOpenDocument ? 2 : 0);
  if (command == kOpenDocument) {
    call.expect_fields({1});
    HostError error = documents_.open_document(host_path(call.string_field(1)));
    // The report shows the path as the add-in wrote it, not the resolved host path.
    if (error != kHostOk) shell_.report_unreadable_file(from_cp1252(call.string_field(1)));
    return error;
  }
  if (command == kCanTakeText) {
    call.expect_count(0);
    call.set_short_result(documents_.has_document() ? kTrue : 0);
    return kHostOk;
  }
  if (command == kMoveOption) {
    call.expect_count(1);
    if (call.short_arg(0) != kMoveOptionPunctuation) return kBadValue;
    call.set_short_result(0);
    return kHostOk;
  }
  if (command == kMoveLeft || command == kMoveRight || command == kMoveUp || command == kMoveDown) {
    call.expect_count(2);
    std::int16_t count = call.short_arg(0);
    if (count < 1 || call.short_arg(1) != 0) return kBadValue;
    // Tested before the move: set_short_result would refuse a missing return operand too, but only
    // after the insertion point had moved.
    call.expect_short_result();
    if (!documents_.has_document()) return kNoDocument;
    call.set_short_result(documents_.move(move_of(command), count) ? kTrue : 0);
    return kHostOk;
  }
  if (command == kInsertionPoint) {
    call.expect_count(0);
    call.expect_short_result();
    if (!documents_.has_document()) return kNoDocument;
    // Keeps the low 15 bits so that the answer is not negative: 32767 stays 32767, 32768 becomes 0
    // and 40000 becomes 7232.
    call.set_short_result(static_cast<std::int16_t>(documents_.insertion_point() & 0x7FFF));
    return kHostOk;
  }
  if (command == kSelectedText) {
    call.expect_count(0);
    if (!documents_.has_document()) return kNoDocument;
    // A selection longer than the caller's buffer gets its own error here and is not cut.
    call.set_string_result(to_cp1252(documents_.selected_text()), kSelectionTooLong);
    return kHostOk;
  }
  if (command == kInsertText) {
    call.expect_count(1);
    std::string text = call.string_arg(0);
    call.answer_passed_result();
    if (!documents_.has_document()) return kNoDocument;
    documents_.insert_text(from_cp1252(text));
    return kHostOk;
  }
  // Of the ids that run sends here, kSelectWord and kPaste are left.
  call.expect_count(0);
  call.answer_passed_result();
  if (!documents_.has_document()) return kNoDocument;
  if (command == kSelectWord)
    documents_.select_word();
  else
    documents_.paste();
  return kHostOk;
}

// Works in two passes: the first checks the operands by command, the second acts. Between them a
// passed 16-bit return operand is set to 0, so it is answered even when kNoDocument follows.
std::int16_t HostCommands::translation_list_command(HostCall& call) {
  const std::uint16_t command = call.command();
  const bool with_fields = command == kInsertFile || command == kFontSize || command == kLineWrap;
  call.expect_dialog_options(with_fields ? 2 : 0);
  if (command == kNewDocument || command == kSelectAll) {
    call.expect_count(0);
  } else if (command == kInsertFile) {
    call.expect_fields({1, 329});
    call.short_field(329);
  } else if (command == kFontSize) {
    call.expect_fields({203});
    if (call.short_field(203) < 1) return kBadValue;
  } else if (command == kLineWrap) {
    call.expect_fields({584});
  } else {
    call.expect_count(1);
  }
  // Read before the document test so that a bad pointer or type is refused first.
  std::string font = command == kFontName ? call.string_arg(0) : std::string();
  call.answer_passed_result();
  // Handled ahead of the document test, since a new document needs none open.
  if (command == kNewDocument) {
    documents_.new_document();
    return kHostOk;
  }
  if (!documents_.has_document()) return kNoDocument;
  switch (command) {
    case kInsertFile: {
      HostError error = documents_.insert_file(host_path(call.string_field(1)));
      if (error != kHostOk) shell_.report_unreadable_file(from_cp1252(call.string_field(1)));
      return error;
    }
    case kSelectAll:
      documents_.select_all();
      break;
    case kFontSize:
      // A field value of 21 half points becomes 10.5 points.
      documents_.set_font_size(call.short_field(203) * kHalfPoint);
      break;
    case kLineWrap:
      documents_.set_line_wrap(call.short_field(584) != 0);
      break;
    default:
      documents_.set_font_family(from_cp1252(font));
      break;
  }
  return kHostOk;
}

}  // namespace wordhost
