#include "parlino/codec/codec_mode.h"

namespace parlino::codec {

namespace {

// Biasing works on positions: each step raises whatever symbol stands there at the time.
void UpdateRepeatedly(FrequencyModel& model, int position, int times) {
  for (int i = 0; i < times; ++i) model.Update(position);
}

}  // namespace

int ModelCount(CodecMode mode) {
  switch (mode) {
    case CodecMode::kPlain:
      return 0;
    case CodecMode::kFlagged:
    case CodecMode::kModelled:
      return 2;
    case CodecMode::kLiteralModelled:
      return 3;
  }
  return 0;
}

ModelSet::ModelSet(CodecMode mode, std::uint8_t* work) {
  if (mode == CodecMode::kPlain) return;
  distance.emplace(work);
  length.emplace(work + FrequencyModel::kImageSize);
  if (mode == CodecMode::kFlagged) {
    // Small high bytes are expected: symbols 2, 1, 0, 3 lead with frequencies 4, 3, 3, 3.
    UpdateRepeatedly(*distance, 1, 4);
    UpdateRepeatedly(*distance, 2, 3);
    UpdateRepeatedly(*distance, 3, 2);
    return;
  }
  // High byte 0 dominates; lengths 2 to 5 lead with frequency 5 each.
  UpdateRepeatedly(*distance, 0, 64);
  for (int position = 0; position < 4; ++position) UpdateRepeatedly(*length, position, 4);
  if (mode == CodecMode::kLiteralModelled) literal.emplace(work + 2 * FrequencyModel::kImageSize);
}

}  // namespace parlino::codec
