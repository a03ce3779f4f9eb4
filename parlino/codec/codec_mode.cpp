#include "parlino/codec/codec_mode.h"

#include <array>

namespace parlino::codec {

namespace {

// Biasing works on positions: each step raises whatever symbol stands there at the time.
void UpdateRepeatedly(FrequencyModel& model, int position, int times) {
  for (int i = 0; i < times; ++i) model.Update(position);
}

// A model with an image of its own, to be copied into work areas.
struct StartingModel {
  StartingModel() : model(image.data()) {}
  std::array<std::uint8_t, FrequencyModel::kImageSize> image{};
  FrequencyModel model;
};

// The states every stream's models start from, built once: copying them is cheaper than
// building and biasing models for each stream.
struct StartingModels {
  StartingModels() {
    // Small high bytes are expected: symbols 2, 1, 0, 3 lead with frequencies 4, 3, 3, 3.
    UpdateRepeatedly(flaggedDistance.model, 1, 4);
    UpdateRepeatedly(flaggedDistance.model, 2, 3);
    UpdateRepeatedly(flaggedDistance.model, 3, 2);
    // High byte 0 dominates; lengths 2 to 5 lead with frequency 5 each.
    UpdateRepeatedly(modelledDistance.model, 0, 64);
    for (int position = 0; position < 4; ++position) UpdateRepeatedly(modelledLength.model, position, 4);
  }
  StartingModel unbiased;
  StartingModel flaggedDistance;
  StartingModel modelledDistance;
  StartingModel modelledLength;
};

const StartingModels& Starting() {
  static const StartingModels models;
  return models;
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
  const StartingModels& starting = Starting();
  std::uint8_t* lengthImage = work + FrequencyModel::kImageSize;
  if (mode == CodecMode::kFlagged) {
    distance.emplace(work, starting.flaggedDistance.model);
    length.emplace(lengthImage, starting.unbiased.model);
    return;
  }
  distance.emplace(work, starting.modelledDistance.model);
  length.emplace(lengthImage, starting.modelledLength.model);
  if (mode == CodecMode::kLiteralModelled)
    literal.emplace(work + 2 * FrequencyModel::kImageSize, starting.unbiased.model);
}

}  // namespace parlino::codec
