// The answers of WDCOMMANDDISPATCH other than 0. 24 and 5025 are the numbers add-ins rely on;
// the 7000s are the host's own refusals of a call it cannot carry out as given.
#pragma once

#include <cstdint>

namespace wordhost {

enum HostError : std::int16_t {
  kHostOk = 0,
  kToolbarExists = 24,          // 586: the toolbar is already there
  kSelectionTooLong = 5025,     // 32789: the selection does not fit the string buffer
  kUnknownCommand = 7001,       // no host command of that number
  kWrongOperandCount = 7002,    // more or fewer operands than the command takes, or over 34
  kWrongOperandType = 7003,     // type bits or array flag other than the command's
  kWrongDirection = 7004,       // a positional operand with direction bits, a field without
                                // "host reads" or with "host writes"
  kWrongFieldId = 7005,         // a field id the command does not take, or twice
  kBadFarPointer = 7006,        // a far pointer naming no registered buffer, a range past its
                                // end, a string without its NUL, a read-only result buffer
  kBufferTooSmall = 7007,       // a string result or array element buffer too small (or 0)
  kBadValue = 7008,             // a value outside what the command takes (count, mode, shape)
  kNoResultOperand = 7009,      // a command with an answer called without a fitting return operand
  kWrongDialogOptions = 7010,   // dialog options other than 2 with fields, 0 without
  kNoDocument = 7011,           // no document window to act on
  kUnknownLanguage = 7012,      // 32912/32913: a language name naming no dictionary
  kUnknownAddin = 7013,         // an add-in id the host did not hand out
  kNoSuchExport = 7014,         // 33142: the add-in exports no function of that name
  kUnknownToolbar = 7015,       // 33141/33169: no toolbar of that name
  kNoSuchButton = 7016,         // 33169: no button at that position
  kNoClipboardImage = 7017,     // 33169: the clipboard holds no bitmap
  kFileNotReadable = 7018,      // 80/164: the file cannot be opened or read
  kUnknownCommandName = 7019,   // 433/33141: no registered command of that name
  kProofingUnavailable = 7020,  // the dictionaries of a known language are not installed
};

}  // namespace wordhost
