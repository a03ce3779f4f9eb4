/*
 * Keeps a program-wide map from type and number to image bytes. Only the span is stored, not a
 * copy, and a lookup that finds nothing returns an empty span.
 */
#include "platform/ui/resources.h"

#include <map>
#include <utility>

namespace platform::ui {
namespace {

// Built on first use, so even registrations made during static initialization find a constructed
// map.
std::map<std::pair<ResourceType, int>, std::span<const std::uint8_t>>& resources() {
  static std::map<std::pair<ResourceType, int>, std::span<const std::uint8_t>> registered;
  return registered;
}

}  // namespace

void register_resource(ResourceType type, int id, std::span<const std::uint8_t> image) {
  resources()[{type, id}] = image;
}

std::span<const std::uint8_t> find_resource(ResourceType type, int id) {
  const auto found = resources().find({type, id});
  return found == resources().end() ? std::span<const std::uint8_t>() : found->second;
}

}  // namespace platform::ui
