// The controls of the lookup window by id, and the ids of its system-menu items.
#pragma once

namespace parlino::ui {

inline constexpr int kInsertButton = 1001;
inline constexpr int kMoveLeftButton = 1002;
inline constexpr int kMoveRightButton = 1003;
inline constexpr int kMoveUpButton = 1004;
inline constexpr int kMoveDownButton = 1005;
inline constexpr int kLookUpButton = 1006;
inline constexpr int kVersionButton = 1007;
inline constexpr int kKeywordField = 1008;
inline constexpr int kKeywordList = 1009;
inline constexpr int kLanguagePicture = 1010;
inline constexpr int kListScrollBar = 1011;
inline constexpr int kCopyButton = 1012;
inline constexpr int kLookupHelpButton = 1013;
inline constexpr int kSaveButton = 1015;
inline constexpr int kTranslateButton = 1016;
inline constexpr int kEntryLabel = 1018;
inline constexpr int kEntryPane = 1019;
inline constexpr int kAddButton = 1039;
inline constexpr int kCloseButton = 2;

inline constexpr unsigned kOptionsItem = 10001;
inline constexpr unsigned kStudyListItem = 10002;
inline constexpr unsigned kAbbreviationsItem = 10003;

// The buttons that act on the document, disabled when the host cannot take text.
inline constexpr int kDocumentButtons[] = {kLookUpButton,   kTranslateButton, kInsertButton,  kMoveRightButton,
                                           kMoveLeftButton, kMoveUpButton,    kMoveDownButton};

}  // namespace parlino::ui
