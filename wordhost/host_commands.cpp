/*
 * Takes an add-in's call from the exported C function to the handler for its command.
 * WDCOMMANDDISPATCH passes it to the installed HostCommands, dispatch wraps the raw arguments in a
 * HostCall, and run picks a handler by command number. A refusal thrown on the way comes back
 * through dispatch as the returned error number.
 */
#include "wordhost/host_commands.h"

#include <new>

#include "wordhost/host_call.h"
#include "wordhost/host_command_ids.h"

namespace wordhost {
namespace {

// Not owned: a host must be uninstalled before it is destroyed, or this pointer dangles.
HostCommands* installed = nullptr;

}  // namespace

void HostCommands::install() { installed = this; }

void HostCommands::uninstall() {
  // An instance that another has replaced must not remove its successor.
  if (installed == this) installed = nullptr;
}

std::int16_t HostCommands::dispatch(std::uint16_t command, std::uint16_t dialog_options, std::uint16_t operand_count,
                                    platform::FarPointer operands, platform::FarPointer result) {
  try {
    // Inside the try because the constructor refuses bad blocks too.
    HostCall call(command, dialog_options, operand_count, operands, result);
    return run(call);
  } catch (const HostRefusal& refusal) {
    return refusal.error;
  } catch (const std::bad_alloc&) {
    return kBadValue;
  }
}

std::int16_t HostCommands::run(HostCall& call) {
  switch (call.command()) {
    case kGetMainWindow:
    case kRegisterCommand:
    case kOwnMenuText:
    case kAddMenuItem:
    case kAddToolbar:
    case kAddButton:
    case kPasteButtonImage:
      return addin_command(call);
    case kOpenDocument:
    case kCanTakeText:
    case kInsertText:
    case kPaste:
    case kMoveOption:
    case kMoveLeft:
    case kMoveRight:
    case kMoveUp:
    case kMoveDown:
    case kSelectWord:
    case kSelectedText:
    case kInsertionPoint:
      return document_command(call);
    case kNewDocument:
    case kInsertFile:
    case kSelectAll:
    case kFontSize:
    case kLineWrap:
    case kFontName:
      return translation_list_command(call);
    case kThesaurus:
    case kSpeller:
      return proofing_command(call);
    default:
      return kUnknownCommand;
  }
}

}  // namespace wordhost

extern "C" std::int16_t WDCOMMANDDISPATCH(std::uint16_t command, std::uint16_t dialog_options,
                                          std::uint16_t operand_count, platform::FarPointer operands,
                                          platform::FarPointer result) {
  // With no host installed, every command counts as unknown.
  if (wordhost::installed == nullptr) return wordhost::kUnknownCommand;
  return wordhost::installed->dispatch(command, dialog_options, operand_count, operands, result);
}
