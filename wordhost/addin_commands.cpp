// Host commands that set an add-in up: its commands, menu items, toolbars and buttons.
#include "wordhost/host_call.h"
#include "wordhost/host_command_ids.h"
#include "wordhost/host_commands.h"
#include "wordhost/host_shell.h"
#include "wordhost/text_file.h"

namespace wordhost {
namespace {

// The dialog options a command demands: 2 when its operands are found by field id, 0 when they are
// read by position.
constexpr std::uint16_t kWithFields = 2;
constexpr std::uint16_t kWithoutFields = 0;

// For positions that count from 1: 1 passes, 0 and -1 are refused. The throw ends the handler, and
// dispatch returns kBadValue.
int positive(std::int16_t value) {
  if (value < 1) throw HostRefusal{kBadValue};
  return value;
}

}  // namespace

std::int16_t HostCommands::addin_command(HostCall& call) {
  switch (call.command()) {
    case kGetMainWindow:
      call.expect_dialog_options(kWithoutFields);
      call.expect_count(0);
      call.set_short_result(shell_.main_window_handle());
      return kHostOk;
    case kRegisterCommand: {
      call.expect_dialog_options(kWithoutFields);
      call.expect_count(2);
      std::int16_t addin = call.short_arg(0);
      std::string name = call.string_arg(1);
      HostError error = shell_.register_command(addin, name);
      // A return operand passed along gets 0 even when registering failed; the outcome is in the
      // returned error.
      call.answer_passed_result();
      return error;
    }
    case kOwnMenuText: {
      call.expect_dialog_options(kWithoutFields);
      call.expect_count(2);
      QString text = shell_.own_menu_item_text(call.short_arg(0), call.short_arg(1));
      // An empty text is answered with kBadValue, and the return operand stays unwritten.
      if (text.isEmpty()) return kBadValue;
      call.set_string_result(to_cp1252(text));
      return kHostOk;
    }
    case kAddMenuItem: {
      call.expect_dialog_options(kWithFields);
      call.expect_fields({3, 7, 1, 8, 43, 684, 328, 152});
      // These three values are not used, but reading them refuses a call that carries another type
      // there.
      for (std::uint16_t fixed : std::initializer_list<std::uint16_t>{684, 328, 152}) call.short_field(fixed);
      // The fields are read before add_menu_item runs, so a refusal adds nothing. C++ leaves the
      // order of arguments open: with two bad fields, either error may be the one returned.
      HostError error = shell_.add_menu_item(call.short_field(3), from_cp1252(call.string_field(7)),
                                             from_cp1252(call.string_field(1)), from_cp1252(call.string_field(8)),
                                             positive(call.short_field(43)));
      call.answer_passed_result();
      return error;
    }
    case kAddToolbar: {
      call.expect_dialog_options(kWithFields);
      call.expect_fields({1, 3});
      call.short_field(3);
      HostError error = shell_.add_toolbar(from_cp1252(call.string_field(1)));
      call.answer_passed_result();
      return error;
    }
    case kAddButton: {
      call.expect_dialog_options(kWithoutFields);
      call.expect_count(6);
      QString toolbar = from_cp1252(call.string_arg(0));
      int position = positive(call.short_arg(1));
      // Read for its type check alone, as is operand 5.
      call.short_arg(2);
      QString command = from_cp1252(call.string_arg(3));
      QString text = from_cp1252(call.string_arg(4));
      call.short_arg(5);
      HostError error = shell_.add_button(toolbar, position, command, text);
      call.answer_passed_result();
      return error;
    }
    // run sends seven ids here and six have a case above; another id added there without a case
    // would land in this branch.
    default: {  // kPasteButtonImage
      call.expect_dialog_options(kWithoutFields);
      call.expect_count(3);
      QString toolbar = from_cp1252(call.string_arg(0));
      int position = positive(call.short_arg(1));
      call.short_arg(2);
      HostError error = shell_.paste_button_face(toolbar, position);
      call.answer_passed_result();
      return error;
    }
  }
}

}  // namespace wordhost
