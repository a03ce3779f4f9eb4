// The system's own message numbers, notification codes, styles and key codes, so that the
// product's message tables read as they were written.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace platform::ui {

// Window messages.
inline constexpr Message kWmCreate = 0x0001;
inline constexpr Message kWmDestroy = 0x0002;
inline constexpr Message kWmMove = 0x0003;
inline constexpr Message kWmSize = 0x0005;
inline constexpr Message kWmActivate = 0x0006;  // word: kWaInactive/kWaActive/kWaClickActive
inline constexpr Message kWmSetFocus = 0x0007;
inline constexpr Message kWmKillFocus = 0x0008;
inline constexpr Message kWmEnable = 0x000A;
inline constexpr Message kWmSetText = 0x000C;  // value: const char* (cp1252)
inline constexpr Message kWmGetText = 0x000D;  // word: buffer size, value: char*
inline constexpr Message kWmGetTextLength = 0x000E;
inline constexpr Message kWmPaint = 0x000F;
inline constexpr Message kWmClose = 0x0010;
// A zero answer refuses: query_end_session stops at the first window that gives it, and
// reaches_application then returns false.
inline constexpr Message kWmQueryEndSession = 0x0011;
inline constexpr Message kWmShowWindow = 0x0018;
inline constexpr Message kWmActivateApp = 0x001C;  // word: 1 when activated
inline constexpr Message kWmSetCursor = 0x0020;    // word: window under the cursor, value: make_long(hit, message)
inline constexpr std::uint16_t kHtClient = 1;
inline constexpr Message kWmDrawItem = 0x002B;     // value: DrawItemRequest*
inline constexpr Message kWmMeasureItem = 0x002C;  // value: MeasureItemRequest*
inline constexpr Message kWmVKeyToItem = 0x002E;   // word: key, value: make_long(list window, caret row)
// control_procedure keeps the handle as a 32-bit number on the widget and hands the same number
// back for kWmGetFont, or 0 when none was set.
inline constexpr Message kWmSetFont = 0x0030;      // word: Font
inline constexpr Message kWmGetFont = 0x0031;
inline constexpr Message kWmGetDlgCode = 0x0087;
inline constexpr Message kWmKeyDown = 0x0100;  // word: key code
inline constexpr Message kWmKeyUp = 0x0101;
// Characters and key codes are different number spaces: 0x25 is '%' here but kVkLeft in
// kWmKeyDown.
inline constexpr Message kWmChar = 0x0102;  // word: cp1252 character
inline constexpr Message kWmSysKeyDown = 0x0104;
inline constexpr Message kWmSysChar = 0x0106;
inline constexpr Message kWmInitDialog = 0x0110;  // word: focus control, value: creation parameter
// The notification code has a meaning only together with the control's class: 1 is kLbnSelChange
// from a list box, while a button's click is 0.
inline constexpr Message kWmCommand = 0x0111;     // word: id, value: make_long(control, notification)
// A close can arrive here with kScClose as well as through kWmClose, and reaches_application
// routes the two as separate requests.
inline constexpr Message kWmSysCommand = 0x0112;  // word: command id
inline constexpr Message kWmHScroll = 0x0114;     // word: code, value: make_long(position, bar)
inline constexpr Message kWmVScroll = 0x0115;     // word: code, value: make_long(position, bar)
inline constexpr Message kWmMouseMove = 0x0200;
inline constexpr Message kWmLButtonDown = 0x0201;  // value: make_long(x, y) in client coordinates
inline constexpr Message kWmLButtonUp = 0x0202;
inline constexpr Message kWmLButtonDblClk = 0x0203;
inline constexpr Message kWmRButtonDown = 0x0204;
inline constexpr Message kWmRButtonUp = 0x0205;
inline constexpr Message kWmCut = 0x0300;
inline constexpr Message kWmCopy = 0x0301;
inline constexpr Message kWmPaste = 0x0302;
inline constexpr Message kWmClear = 0x0303;
// Numbers from here up belong to the receiving window's class, so they repeat: 0x0401 is
// kEmSetSel, kLbAddString, kBmSetCheck or kDmSetDefId depending on who gets it. Two constants with
// the same value cannot be cases of one switch, so each class needs its own.
inline constexpr Message kWmUser = 0x0400;

inline constexpr WParam kWaInactive = 0;
inline constexpr WParam kWaActive = 1;
inline constexpr WParam kWaClickActive = 2;

// System commands (the low four bits are the system's own).
inline constexpr WParam kScSize = 0xF000;
// The low four bits are not part of the command, so mask them off before comparing: 0xF012 &
// 0xFFF0 is 0xF010, this command.
inline constexpr WParam kScMove = 0xF010;
inline constexpr WParam kScMinimize = 0xF020;
inline constexpr WParam kScMaximize = 0xF030;
inline constexpr WParam kScKeyMenu = 0xF100;
inline constexpr WParam kScClose = 0xF060;
inline constexpr WParam kScRestore = 0xF120;

// Edit messages (the system's 16-bit numbers) and notifications.
inline constexpr Message kEmGetSel = kWmUser + 0;       // result: make_long(start, end)
inline constexpr Message kEmSetSel = kWmUser + 1;       // value: make_long(start, end); end -1 = to the end
inline constexpr Message kEmLimitText = kWmUser + 21;   // word: maximum length
inline constexpr Message kEmReplaceSel = kWmUser + 18;  // value: const char*
inline constexpr Message kEmGetModify = kWmUser + 8;
inline constexpr Message kEmSetModify = kWmUser + 9;
inline constexpr Message kEmGetLineCount = kWmUser + 10;
inline constexpr Message kEmSetReadOnly = kWmUser + 31;
// These codes travel in the notification part of kWmCommand and are not messages, so 0x0300 does
// not clash with kWmCut, nor 0x0400 with kWmUser.
inline constexpr std::uint16_t kEnSetFocus = 0x0100;
inline constexpr std::uint16_t kEnKillFocus = 0x0200;
inline constexpr std::uint16_t kEnChange = 0x0300;
inline constexpr std::uint16_t kEnUpdate = 0x0400;

// List box messages and notifications.
inline constexpr Message kLbAddString = kWmUser + 1;     // value: const char*, or the item data
inline constexpr Message kLbInsertString = kWmUser + 2;  // word: index
inline constexpr Message kLbDeleteString = kWmUser + 3;
inline constexpr Message kLbResetContent = kWmUser + 5;
inline constexpr Message kLbSetSel = kWmUser + 6;
inline constexpr Message kLbSetCurSel = kWmUser + 7;  // word: row, -1 for none
inline constexpr Message kLbGetSel = kWmUser + 8;
inline constexpr Message kLbGetCurSel = kWmUser + 9;
inline constexpr Message kLbGetText = kWmUser + 10;  // word: row, value: char*
inline constexpr Message kLbGetTextLen = kWmUser + 11;
inline constexpr Message kLbGetCount = kWmUser + 12;
inline constexpr Message kLbGetTopIndex = kWmUser + 15;
inline constexpr Message kLbGetItemData = kWmUser + 26;
inline constexpr Message kLbSetItemData = kWmUser + 27;  // word: row, value: data
inline constexpr Message kLbSetCaretIndex = kWmUser + 31;
inline constexpr Message kLbGetCaretIndex = kWmUser + 32;
inline constexpr Message kLbSetItemHeight = kWmUser + 33;
inline constexpr Message kLbGetItemHeight = kWmUser + 34;
// Row 0 and a count of 0 are valid answers, so failure needs a negative number; test against this
// constant and not for zero.
inline constexpr LResult kLbErr = -1;
inline constexpr std::uint16_t kLbnSelChange = 1;
inline constexpr std::uint16_t kLbnDblClk = 2;
inline constexpr std::uint16_t kLbnSetFocus = 4;
inline constexpr std::uint16_t kLbnKillFocus = 5;

// Button messages and notifications.
inline constexpr Message kBmGetCheck = kWmUser + 0;
inline constexpr Message kBmSetCheck = kWmUser + 1;
inline constexpr Message kBmGetState = kWmUser + 2;
inline constexpr Message kBmSetState = kWmUser + 3;
// Changes only the bits under kBsTypeMask; the window's record keeps its other style bits.
inline constexpr Message kBmSetStyle = kWmUser + 4;
inline constexpr Message kDmGetDefId = kWmUser + 0;  // dialogs: result make_long(id, 0x534B)
inline constexpr Message kDmSetDefId = kWmUser + 1;
inline constexpr std::uint16_t kBnClicked = 0;

// Static messages.
inline constexpr Message kStmSetIcon = kWmUser + 0;  // word: Icon

// Scroll codes of kWmVScroll.
inline constexpr WParam kSbLineUp = 0;
inline constexpr WParam kSbLineDown = 1;
inline constexpr WParam kSbPageUp = 2;
inline constexpr WParam kSbPageDown = 3;
// This code and kSbThumbTrack are the ones for which the position in value counts; for steps such
// as kSbLineUp the receiver works out the new position itself.
inline constexpr WParam kSbThumbPosition = 4;
inline constexpr WParam kSbThumbTrack = 5;
inline constexpr WParam kSbTop = 6;
inline constexpr WParam kSbBottom = 7;
inline constexpr WParam kSbEndScroll = 8;

// Window styles.
inline constexpr std::uint32_t kWsOverlapped = 0x00000000;
// kWsOverlapped is zero and cannot be tested with &; an overlapped window is one with neither this
// bit nor kWsChild.
inline constexpr std::uint32_t kWsPopup = 0x80000000;
inline constexpr std::uint32_t kWsChild = 0x40000000;
inline constexpr std::uint32_t kWsVisible = 0x10000000;
inline constexpr std::uint32_t kWsDisabled = 0x08000000;
// Two bits, one of them kWsBorder (0x00800000), so style & kWsCaption is nonzero for a merely
// bordered window too; compare the result with the whole constant.
inline constexpr std::uint32_t kWsCaption = 0x00C00000;
inline constexpr std::uint32_t kWsBorder = 0x00800000;
inline constexpr std::uint32_t kWsVScroll = 0x00200000;
inline constexpr std::uint32_t kWsHScroll = 0x00100000;
inline constexpr std::uint32_t kWsSysMenu = 0x00080000;
inline constexpr std::uint32_t kWsGroup = 0x00020000;
inline constexpr std::uint32_t kWsTabStop = 0x00010000;
// The lower 16 style bits are read by class: 0x80 is this style in a dialog, kEsAutoHScroll in an
// edit and kSsNoPrefix in a static control.
inline constexpr std::uint32_t kDsModalFrame = 0x00000080;
inline constexpr std::uint32_t kDsSetFont = 0x00000040;
inline constexpr std::uint32_t kDsSysModal = 0x00000002;

inline constexpr std::uint32_t kBsPushButton = 0x0;
inline constexpr std::uint32_t kBsDefPushButton = 0x1;
inline constexpr std::uint32_t kBsCheckBox = 0x2;
inline constexpr std::uint32_t kBsAutoCheckBox = 0x3;
inline constexpr std::uint32_t kBsGroupBox = 0x7;
inline constexpr std::uint32_t kBsOwnerDraw = 0xB;
// Button types are numbers and not flags: kBsAutoCheckBox (3) contains the bits of
// kBsDefPushButton and kBsCheckBox. Mask the style with this and compare for equality, as
// button_message does for the default button.
inline constexpr std::uint32_t kBsTypeMask = 0xF;

inline constexpr std::uint32_t kEsLeft = 0x0000;
inline constexpr std::uint32_t kEsMultiline = 0x0004;
// apply_edit_case looks at this bit first, so a style with both case bits gives upper case.
inline constexpr std::uint32_t kEsUppercase = 0x0008;
inline constexpr std::uint32_t kEsLowercase = 0x0010;
inline constexpr std::uint32_t kEsAutoVScroll = 0x0040;
inline constexpr std::uint32_t kEsAutoHScroll = 0x0080;
inline constexpr std::uint32_t kEsNoHideSel = 0x0100;
inline constexpr std::uint32_t kEsReadOnly = 0x0800;
inline constexpr std::uint32_t kEsWantReturn = 0x1000;

inline constexpr std::uint32_t kLbsNotify = 0x0001;
inline constexpr std::uint32_t kLbsSort = 0x0002;
inline constexpr std::uint32_t kLbsOwnerDrawFixed = 0x0010;
// For an owner-drawn list this decides what the value of kLbAddString is: a text with the bit, the
// item data itself without it.
inline constexpr std::uint32_t kLbsHasStrings = 0x0040;
inline constexpr std::uint32_t kLbsNoIntegralHeight = 0x0100;
inline constexpr std::uint32_t kLbsWantKeyboardInput = 0x0400;
inline constexpr std::uint32_t kLbsDisableNoScroll = 0x1000;
// Combines kWsBorder (0x00800000), kWsVScroll (0x00200000), kLbsSort (2) and kLbsNotify (1), so
// asking for the standard style also asks for sorting.
inline constexpr std::uint32_t kLbsStandard = 0x00A00003;

inline constexpr std::uint32_t kSsLeft = 0x0;
inline constexpr std::uint32_t kSsCenter = 0x1;
inline constexpr std::uint32_t kSsRight = 0x2;
inline constexpr std::uint32_t kSsIcon = 0x3;
inline constexpr std::uint32_t kSsLeftNoWordWrap = 0xC;
// Static types are numbers too: kSsIcon (3) has the bits of kSsCenter and kSsRight, so compare the
// masked style for equality. kSsNoPrefix lies outside the mask and can be added to any type.
inline constexpr std::uint32_t kSsTypeMask = 0xF;
inline constexpr std::uint32_t kSsNoPrefix = 0x80;

inline constexpr std::uint32_t kSbsVert = 0x1;

// Owner drawing.
inline constexpr std::uint32_t kOdtListBox = 2;
inline constexpr std::uint32_t kOdtButton = 4;
inline constexpr std::uint32_t kOdaDrawEntire = 1;
inline constexpr std::uint32_t kOdaSelect = 2;
inline constexpr std::uint32_t kOdaFocus = 4;
// States and actions are separate sets: 4 is kOdsDisabled as a state but kOdaFocus as an action,
// so test each with its own constants.
inline constexpr std::uint32_t kOdsSelected = 0x1;
inline constexpr std::uint32_t kOdsDisabled = 0x4;
inline constexpr std::uint32_t kOdsFocus = 0x10;

// Key codes.
inline constexpr WParam kVkBack = 0x08;
inline constexpr WParam kVkTab = 0x09;
inline constexpr WParam kVkReturn = 0x0D;
inline constexpr WParam kVkShift = 0x10;
inline constexpr WParam kVkControl = 0x11;
// The Alt key, which driver::key_pressed answers for along with kVkShift and kVkControl.
inline constexpr WParam kVkMenu = 0x12;
inline constexpr WParam kVkEscape = 0x1B;
inline constexpr WParam kVkSpace = 0x20;
// Page Up; kVkNext is Page Down.
inline constexpr WParam kVkPrior = 0x21;
inline constexpr WParam kVkNext = 0x22;
inline constexpr WParam kVkEnd = 0x23;
inline constexpr WParam kVkHome = 0x24;
inline constexpr WParam kVkLeft = 0x25;
inline constexpr WParam kVkUp = 0x26;
inline constexpr WParam kVkRight = 0x27;
inline constexpr WParam kVkDown = 0x28;
inline constexpr WParam kVkInsert = 0x2D;
inline constexpr WParam kVkDelete = 0x2E;
// Function keys are consecutive, key n being 0x70 + n - 1, so F7 is 0x76; F2 would be 0x71 and has
// no constant here.
inline constexpr WParam kVkF1 = 0x70;
inline constexpr WParam kVkF3 = 0x72;
inline constexpr WParam kVkF4 = 0x73;
inline constexpr WParam kVkF5 = 0x74;
inline constexpr WParam kVkF6 = 0x75;
inline constexpr WParam kVkF7 = 0x76;

// Dialog command ids.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

}  // namespace platform::ui
