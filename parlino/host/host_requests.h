// The host commands the add-in sends, one function each: the block built in the order the
// host expects, the call, and what the caller relies on. Strings are cp1252.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace parlino {

// Host command numbers.
enum HostCommand : std::uint16_t {
  kCmdGetHwnd = 33249,
  kCmdRegister = 33142,
  kCmdOwnMenuText = 33088,
  kCmdAddMenuItem = 433,
  kCmdAddToolbar = 586,
  kCmdAddButton = 33141,
  kCmdPasteButtonImage = 33169,
  kCmdOpenDocument = 80,
  kCmdCanTakeText = 32830,
  kCmdInsertText = 32786,
  kCmdPaste = 110,
  kCmdMoveOption = 32950,
  kCmdMoveLeft = 0xC002,
  kCmdMoveRight = 0xC003,
  kCmdMoveUp = 0xC008,
  kCmdMoveDown = 0xC009,
  kCmdSelectWord = 33046,
  kCmdSelectedText = 32789,
  kCmdInsertionPoint = 33135,
  kCmdNewDocument = 301,
  kCmdInsertFile = 164,
  kCmdSelectAll = 237,
  kCmdFontSize = 127,
  kCmdLineWrap = 199,
  kCmdFontName = 32892,
  kCmdSpeller = 32912,
  kCmdThesaurus = 32913,
};

// The host's answer: its result (0 = success) and the 16-bit value it left, if any.
struct HostAnswer {
  std::int16_t result = 0;
  std::int16_t value = 0;
};

inline constexpr std::int16_t kHostToolbarExists = 24;
inline constexpr std::int16_t kSelectionTooLong = 5025;
inline constexpr std::size_t kSelectedTextBuffer = 40;
inline constexpr std::size_t kOwnMenuTextBuffer = 19;

HostAnswer GetHostWindow();                                                // wdGetHwnd
std::int16_t RegisterHostCommand(std::int16_t addinId, const char* name);  // CAPIRegister
// The text of an item of the host's own menus; empty after a failed call.
std::string OwnMenuText();
void AddMenuItem(std::int16_t addinId, const char* menu, const char* command, const char* text, std::int16_t position);
std::int16_t AddToolbar(const char* name);  // CAPIAddToolbar
std::int16_t AddToolbarButton(const char* toolbar, std::int16_t position, const char* command,
                              const char* buttonText);                      // CAPIAddButton
std::int16_t PasteButtonImage(const char* toolbar, std::int16_t position);  // wdPasteButtonImage
std::int16_t OpenDocument(const std::string& path);

// The document functions of the lookup window.
bool HostCanTakeText();
void InsertText(const std::string& text);
void PasteClipboard();
HostAnswer MoveOption();
HostAnswer MoveInsertionPoint(std::uint16_t move, std::int16_t steps);
void SelectWord();
// The selected text into at most 40 bytes; the host's result (5025: it does not fit).
std::int16_t SelectedText(std::string& text);
HostAnswer InsertionPoint();

// The proofing tools' searches over an area of 100 slots of 41 bytes: byte 0 of a slot is
// the caller's, bytes 1 to 40 take one answer (NUL-ended when shorter than 40).
inline constexpr std::size_t kProofingSlots = 100;
inline constexpr std::size_t kProofingAnswerSize = 40;
inline constexpr std::size_t kProofingSlotSize = kProofingAnswerSize + 1;
inline constexpr std::size_t kProofingAreaSize = kProofingSlots * kProofingSlotSize;
// The speller's modes of command 32912.
enum class ProofingTool : std::int16_t { suggestions = 0, wildcards = 1, anagrams = 2, thesaurus = -1 };
struct ProofingAnswer {
  bool noMemory = false;  // the array shape could not be made; nothing was asked
  HostAnswer host;        // value: the number of answers written
};
ProofingAnswer AskProofingTool(ProofingTool tool, std::span<std::uint8_t, kProofingAreaSize> area,
                               const std::string& word, const std::string& language);

// The steps showing the translation list in the host with the phonetic font.
void ShowFileInHost(const std::string& path, std::string_view fontName);

}  // namespace parlino
