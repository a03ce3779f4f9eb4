/*
 * Turns the add-in's requests to the word processor into host calls. A request fills a local block
 * with BeginHostCall and the Add functions, dispatches it at once and keeps nothing for the next
 * one. Requests that need a number back go through ShortCall, which pairs the host's result with
 * the value in the return operand; commands without operands or answer go through PlainCall.
 * ShowFileInHost is a sequence of six calls, and AskProofingTool also hands over an area for the
 * host to write into. A result of 0 counts as success where the code here tests it.
 */
#include "parlino/host/host_requests.h"

#include <array>
#include <vector>

#include "parlino/host/array_shape.h"
#include "parlino/host/host_call_block.h"

namespace parlino {
namespace {

constexpr std::uint16_t kNoOptions = 0;
// Passed with the calls whose operands carry field ids; calls with positional arguments pass
// kNoOptions.
constexpr std::uint16_t kFieldOptions = 2;
constexpr std::uint16_t kPathBuffer = 260;

// Expects a block begun with kHostShort and already filled. The value is read after the dispatch,
// from the bytes the host wrote; if it wrote none, the value is the 0 that BeginHostCall left
// there.
HostAnswer ShortCall(HostCallBlock& block, std::uint16_t command) {
  HostAnswer answer;
  answer.result = DispatchHostCall(block, command, kNoOptions, true);
  answer.value = block.result().short_value();
  return answer;
}

std::int16_t PlainCall(std::uint16_t command) {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostNoResult);
  return DispatchHostCall(block, command, kNoOptions, false);
}

// A writable copy of a string for a string field, at least bufferSize bytes.
std::vector<char> FieldBuffer(std::string_view text, std::size_t bufferSize = 0) {
  // The extra byte keeps a NUL behind the text even when the text is longer than bufferSize. A
  // path of 20 characters with a bufferSize of 260 gets 260 bytes, the last 240 of them zero.
  std::vector<char> buffer(std::max(text.size() + 1, bufferSize), '\0');
  std::copy(text.begin(), text.end(), buffer.begin());
  return buffer;
}

}  // namespace

HostAnswer GetHostWindow() {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  return ShortCall(block, kCmdGetHwnd);
}

std::int16_t RegisterHostCommand(std::int16_t addinId, const char* name) {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostNoResult);
  AddShortArg(block, addinId);
  AddStringArg(block, name);
  return DispatchHostCall(block, kCmdRegister, kNoOptions, false);
}

std::string OwnMenuText() {
  // One byte longer than the size told to the host, so a NUL remains even if the host fills the
  // whole buffer.
  std::array<char, kOwnMenuTextBuffer + 1> text{};
  HostCallBlock block;
  BeginHostCall(block, platform::kHostString, text.data(), kOwnMenuTextBuffer);
  AddShortArg(block, 2);
  AddShortArg(block, 3);
  if (DispatchHostCall(block, kCmdOwnMenuText, kNoOptions, true) != 0) return {};
  return text.data();
}

void AddMenuItem(std::int16_t addinId, const char* menu, const char* command, const char* text, std::int16_t position) {
  // AddStringField takes a char*, so the constant strings are copied first. The copies must live
  // until the dispatch below, because the block just points to them.
  std::vector<char> menuName = FieldBuffer(menu);
  std::vector<char> commandName = FieldBuffer(command);
  std::vector<char> menuText = FieldBuffer(text);
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  AddShortField(block, addinId, 3, kDirectionRead);
  // The size 0 does no harm for a field the host reads: the registered length comes from the
  // string itself.
  AddStringField(block, menuName.data(), 7, kDirectionRead, 0);
  AddStringField(block, commandName.data(), 1, kDirectionRead, 0);
  AddStringField(block, menuText.data(), 8, kDirectionRead, 0);
  AddShortField(block, position, 43, kDirectionRead);
  AddShortField(block, 0, 684, kDirectionRead);
  AddShortField(block, 1, 328, kDirectionRead);
  AddShortField(block, 1, 152, kDirectionRead);
  DispatchHostCall(block, kCmdAddMenuItem, kFieldOptions, false);
}

std::int16_t AddToolbar(const char* name) {
  std::vector<char> toolbar = FieldBuffer(name);
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  AddStringField(block, toolbar.data(), 1, kDirectionRead, 0);
  AddShortField(block, 0, 3, kDirectionRead);
  return DispatchHostCall(block, kCmdAddToolbar, kFieldOptions, false);
}

std::int16_t AddToolbarButton(const char* toolbar, std::int16_t position, const char* command, const char* buttonText) {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  // These operands have no field ids, so their order alone tells them apart and must not be
  // changed.
  AddStringArg(block, toolbar);
  AddShortArg(block, position);
  AddShortArg(block, 1);
  AddStringArg(block, command);
  AddStringArg(block, buttonText);
  AddShortArg(block, 0);
  return DispatchHostCall(block, kCmdAddButton, kNoOptions, false);
}

std::int16_t PasteButtonImage(const char* toolbar, std::int16_t position) {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostNoResult);
  AddStringArg(block, toolbar);
  AddShortArg(block, position);
  AddShortArg(block, 0);
  return DispatchHostCall(block, kCmdPasteButtonImage, kNoOptions, false);
}

std::int16_t OpenDocument(const std::string& path) {
  std::vector<char> field = FieldBuffer(path, kPathBuffer);
  HostCallBlock block;
  BeginHostCall(block, platform::kHostNoResult);
  AddStringField(block, field.data(), 1, kDirectionRead, kPathBuffer);
  return DispatchHostCall(block, kCmdOpenDocument, kFieldOptions, false);
}

bool HostCanTakeText() {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  const HostAnswer answer = ShortCall(block, kCmdCanTakeText);
  // A failed call counts as no, whatever value is in the return operand.
  return answer.result == 0 && answer.value != 0;
}

void InsertText(const std::string& text) {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  // Text behind an embedded NUL is not sent, since the argument is measured with strlen.
  AddStringArg(block, text.c_str());
  DispatchHostCall(block, kCmdInsertText, kNoOptions, false);
}

void PasteClipboard() { PlainCall(kCmdPaste); }

HostAnswer MoveOption() {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  AddShortArg(block, 12);
  return ShortCall(block, kCmdMoveOption);
}

// move is itself the command number sent to the host, so this one function serves several
// movements; steps is the first argument.
HostAnswer MoveInsertionPoint(std::uint16_t move, std::int16_t steps) {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  AddShortArg(block, steps);
  AddShortArg(block, 0);
  return ShortCall(block, move);
}

void SelectWord() { PlainCall(kCmdSelectWord); }

std::int16_t SelectedText(std::string& text) {
  std::array<char, kSelectedTextBuffer + 1> buffer{};
  HostCallBlock block;
  BeginHostCall(block, platform::kHostString, buffer.data(), kSelectedTextBuffer);
  const std::int16_t result = DispatchHostCall(block, kCmdSelectedText, kNoOptions, true);
  // A failed call empties text, so the caller does not go on with a selection from an earlier
  // call.
  text = result == 0 ? std::string(buffer.data()) : std::string();
  return result;
}

HostAnswer InsertionPoint() {
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  return ShortCall(block, kCmdInsertionPoint);
}

ProofingAnswer AskProofingTool(ProofingTool tool, std::span<std::uint8_t, kProofingAreaSize> area,
                               const std::string& word, const std::string& language) {
  ProofingAnswer answer;
  platform::MovableHandle handle;
  // Made before anything else, so that when memory runs out the function returns with noMemory set
  // and the host has not been called.
  const std::int16_t* shape = NewArrayShape(handle, {static_cast<std::int16_t>(kProofingSlots)});
  if (shape == nullptr) {
    answer.noMemory = true;
    return answer;
  }
  // The block registers the table but not the area its pointers lead to. This segment does that,
  // and so has to stay alive until the host call has returned.
  const platform::FarSegment segment(area.data(), area.size(), platform::FarAccess::read_write);
  std::array<platform::FarPointer, kProofingSlots> table{};
  // Each pointer skips the first byte of its slot: slot 0 is written from offset 1, slot 1 from
  // kProofingSlotSize + 1.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = segment.at(i * kProofingSlotSize + 1);
  HostCallBlock block;
  BeginHostCall(block, platform::kHostShort);
  AddStringArrayArg(block, shape, table.data(), static_cast<std::uint16_t>(kProofingAnswerSize));
  AddStringArg(block, word.c_str());
  AddStringArg(block, language.c_str());
  if (tool == ProofingTool::thesaurus) {
    answer.host = ShortCall(block, kCmdThesaurus);
  } else {
    // The speller command takes two operands more than the thesaurus. The last is the numeric
    // value of tool, so the values of ProofingTool are part of the host call and cannot be
    // renumbered freely.
    AddStringArg(block, "");
    AddShortArg(block, static_cast<std::int16_t>(tool));
    answer.host = ShortCall(block, kCmdSpeller);
  }
  // Both branches come through here, and not before their call is over, because the block's first
  // operand points at the shape's words.
  ReleaseArrayShape(handle);
  return answer;
}

void ShowFileInHost(const std::string& path, std::string_view fontName) {
  // The order of the calls matters: the file goes into the new document, and the selection is made
  // once its text is there, ahead of the font and line settings. Results are not checked, so a
  // step that fails does not stop those after it.
  PlainCall(kCmdNewDocument);
  {
    std::vector<char> field = FieldBuffer(path, kPathBuffer);
    HostCallBlock block;
    BeginHostCall(block, platform::kHostNoResult);
    AddStringField(block, field.data(), 1, kDirectionRead, kPathBuffer);
    AddShortField(block, 0, 329, kDirectionRead);
    DispatchHostCall(block, kCmdInsertFile, kFieldOptions, false);
  }
  PlainCall(kCmdSelectAll);
  {
    HostCallBlock block;
    BeginHostCall(block, platform::kHostNoResult);
    AddShortField(block, 28, 203, kDirectionRead);
    DispatchHostCall(block, kCmdFontSize, kFieldOptions, false);
  }
  {
    HostCallBlock block;
    BeginHostCall(block, platform::kHostNoResult);
    AddShortField(block, 1, 584, kDirectionRead);
    DispatchHostCall(block, kCmdLineWrap, kFieldOptions, false);
  }
  // A string_view need not end in a NUL, which AddStringArg relies on, hence the copy.
  const std::string font(fontName);
  HostCallBlock block;
  BeginHostCall(block, platform::kHostNoResult);
  AddStringArg(block, font.c_str());
  DispatchHostCall(block, kCmdFontName, kNoOptions, false);
}

}  // namespace parlino
