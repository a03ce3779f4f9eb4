// The host command numbers add-ins call.
#pragma once

#include <cstdint>

namespace wordhost {

// Add-ins pass these numbers as they stand, so changing one breaks their calls. A new id also
// needs a case in HostCommands::run, which otherwise answers kUnknownCommand. The move ids are
// written in hexadecimal: 0xC002 is 49154.
enum HostCommandId : std::uint16_t {
  kGetMainWindow = 33249,
  kRegisterCommand = 33142,
  kOwnMenuText = 33088,
  kAddMenuItem = 433,
  kAddToolbar = 586,
  kAddButton = 33141,
  kPasteButtonImage = 33169,
  kOpenDocument = 80,
  kCanTakeText = 32830,
  kInsertText = 32786,
  kPaste = 110,
  kMoveOption = 32950,
  kMoveLeft = 0xC002,
  kMoveRight = 0xC003,
  kMoveUp = 0xC008,
  kMoveDown = 0xC009,
  kSelectWord = 33046,
  kSelectedText = 32789,
  kInsertionPoint = 33135,
  kNewDocument = 301,
  kInsertFile = 164,
  kSelectAll = 237,
  kFontSize = 127,
  kLineWrap = 199,
  kFontName = 32892,
  kThesaurus = 32913,
  kSpeller = 32912,
};

}  // namespace wordhost
