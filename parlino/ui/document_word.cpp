#include "parlino/ui/document_word.h"

#include "parlino/engine/keyword_field.h"
#include "parlino/host/host_requests.h"

namespace parlino::ui {

std::int16_t ReadDocumentWord(std::string& word, std::uint16_t move) {
  word.clear();
  std::int32_t previousPosition = -1;
  std::int16_t steps = move == kCmdMoveLeft ? 2 : 1;
  if (MoveOption().value == -1) {
    if (move == kCmdMoveLeft)
      steps = 3;
    else if (move != kCmdMoveUp && move != kCmdMoveDown)
      steps = 2;
  }
  bool moveNow = move != kNoMove;
  // A read without a move takes the document's selection as the person made it; the word
  // is selected only after a move, or when that selection held no usable word.
  bool selectWord = moveNow;
  // Each round reads a new position or ends; the position is a 16-bit value, so the walk
  // ends at the latest when the positions run out.
  for (int round = 0; round <= 0x10000; ++round) {
    if (moveNow) {
      const HostAnswer moved = MoveInsertionPoint(move, steps);
      if (moved.result != 0 || moved.value != -1) {
        word.clear();
        return 0;
      }
    }
    if (selectWord) SelectWord();
    selectWord = true;
    std::string selected;
    if (const std::int16_t result = SelectedText(selected); result != 0) {
      word.clear();
      return result;
    }
    const std::int16_t position = InsertionPoint().value;
    word = engine::TrimWord(selected);
    if (position == previousPosition) return 0;
    previousPosition = position;
    if (!word.empty() && (move != kNoMove || word.size() > 1)) return 0;
    if (move == kNoMove) {
      move = kCmdMoveRight;
      moveNow = false;
    } else {
      moveNow = true;
    }
  }
  word.clear();
  return 0;
}

}  // namespace parlino::ui
